#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/screen.h"
#include "persistence/backup_service.h"
#include "persistence/broadcast_channel.h"
#include "persistence/working_store.h"
#include "platform/dialogs.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/window_ops.h"

namespace plumora::phone {
class PhoneBoard;
}

namespace plumora::app {

// Which screen the operator window shows.
enum class OperatorScreen { Operations, Simulation, Statistics };

// What an operator screen gets from its window.
struct ScreenServices {
  persistence::WorkingStore& store;
  platform::Scheduler& scheduler;
  platform::Random& random;
  persistence::BroadcastHub& hub;
  platform::Log& log;
  platform::WindowOps& windows;
  platform::Dialogs& dialogs;
  std::string label;
  // Asks the window to render again (after a timer or a message, not after intents).
  std::function<void()> changed;
  // The operating system's cryptographic generator (the raffle's draws); null: none.
  platform::CryptoRandom* crypto = nullptr;
  // The local backup service; null: nothing answers.
  persistence::BackupService* backup = nullptr;
  // The board for the players' phones; null: the program offers none.
  phone::PhoneBoard* phone = nullptr;
};

// One screen of the operator window's selector, reached by its in-window path.
struct OperatorScreenEntry {
  OperatorScreen screen;
  std::string_view path;
  std::unique_ptr<Screen> (*make)(const ScreenServices& services);
};

// The operator window's screens. The window runtime gets them from the shell, so that
// it knows the screens only by this table and never the screens' own code.
using OperatorScreenTable = std::span<const OperatorScreenEntry>;

// The entry of a path, or null.
const OperatorScreenEntry* operatorScreenAt(OperatorScreenTable table, std::string_view path);
// The entry of a screen, or null when the table lacks it.
const OperatorScreenEntry* operatorScreenEntry(OperatorScreenTable table, OperatorScreen screen);

}  // namespace plumora::app
