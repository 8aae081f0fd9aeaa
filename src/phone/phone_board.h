#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "domain/json_codec.h"
#include "phone/board_feed.h"
#include "phone/phone_server.h"
#include "platform/log.h"
#include "platform/random.h"

namespace plumora::phone {

// What the operator window and the players' board show of the phone board.
struct PhoneBoardStatus {
  bool on = false;
  int port = 0;
  // The board's full addresses, one per network interface, the hall's Wi-Fi first.
  std::vector<std::string> urls;
  // The first address as a QR code (SVG), while on.
  std::string qrSvg;
  // A line for the operator: why it could not open, or which port it took instead.
  std::string note;

  bool operator==(const PhoneBoardStatus&) const = default;
};

struct PhoneBoardSettings {
  int preferredPort = 3412;
  PhoneServerOptions server;
  // The machine's addresses on the local network (tests give their own).
  std::function<std::vector<std::string>()> addresses;
};

// The phone board of the evening, on the event loop: turns the server on and off,
// hands it the board's bytes, and tells listeners when its status changed. Nothing
// here waits on the network: binding is immediate, and a server that is turned off is
// let go on a thread of its own.
class PhoneBoard {
 public:
  PhoneBoard(platform::CryptoRandom& crypto, platform::Log& log, PhoneBoardSettings settings);
  ~PhoneBoard();
  PhoneBoard(const PhoneBoard&) = delete;
  PhoneBoard& operator=(const PhoneBoard&) = delete;

  // A new token each time; the status says where it listens or why it could not.
  void turnOn();
  void turnOff();
  // The board's JSON, written once and shared by every connection.
  void publish(const domain::Json& board);
  // Reads the machine's addresses again while on: a network that went away, came back
  // or changed shows in the addresses, the QR code and the note.
  void refreshAddresses();

  const PhoneBoardStatus& status() const { return status_; }
  // Moves each time the board is turned on: a publisher sends the board again.
  std::uint64_t openings() const { return openings_; }
  const std::string& token() const { return token_; }

  using Listener = std::function<void()>;
  std::uint64_t listen(Listener listener);
  void unlisten(std::uint64_t id);

 private:
  void changed();
  std::vector<std::string> urlsFor(const std::vector<std::string>& addresses) const;

  platform::CryptoRandom& crypto_;
  platform::Log& log_;
  PhoneBoardSettings settings_;
  PhoneBoardStatus status_;
  std::string token_;
  std::uint64_t openings_ = 0;
  std::shared_ptr<BoardFeed> feed_;
  std::unique_ptr<PhoneServer> server_;
  std::vector<std::thread> closing_;
  std::map<std::uint64_t, Listener> listeners_;
  std::uint64_t nextListener_ = 1;
};

}  // namespace plumora::phone
