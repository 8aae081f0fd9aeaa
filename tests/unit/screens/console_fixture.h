#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "domain/json_codec.h"
#include "persistence/memory_working_store.h"
#include "persistence/operations_snapshot.h"
#include "persistence/storage_keys.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"
#include "render/template_set.h"
#include "screens/console/console_screen.h"
#include "support/fake_backup_service.h"
#include "support/players.h"
#include "support/quiet_platform.h"

namespace plumora::screens::testing {

namespace keys = persistence::keys;
using domain::Json;

using FakeWindows = ::plumora::testing::FakeWindowOps;
using ::plumora::testing::ScriptedDialogs;

// One element of rendered markup as the page would see it.
struct Element {
  std::string tag;
  std::map<std::string, std::string> attributes;

  bool has(const std::string& name) const { return attributes.contains(name); }
  std::string attr(const std::string& name) const {
    const auto found = attributes.find(name);
    return found == attributes.end() ? std::string() : found->second;
  }
};

inline std::string decodeEntities(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string(entity).size(), character);
    }
  }
  return text;
}

// Every start tag of the markup with its attributes (values decoded).
inline std::vector<Element> elementsOf(const std::string& html) {
  static const std::regex tag(
      R"re(<([a-zA-Z][a-zA-Z0-9]*)((?:\s+[a-zA-Z-]+(?:="[^"]*")?)*)\s*/?>)re");
  static const std::regex attribute(R"re(([a-zA-Z-]+)(?:="([^"]*)")?)re");
  std::vector<Element> found;
  for (std::sregex_iterator it(html.begin(), html.end(), tag), end; it != end; ++it) {
    Element element{(*it)[1].str(), {}};
    const std::string attributes = (*it)[2].str();
    for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute), none; a != none;
         ++a) {
      element.attributes[(*a)[1].str()] = decodeEntities((*a)[2].str());
    }
    found.push_back(std::move(element));
  }
  return found;
}

// The actions and inputs that the markup of a screen's regions names.
inline std::set<std::string> actionsInMarkup(const std::map<std::string, std::string>& regions) {
  std::set<std::string> actions;
  for (const auto& [id, html] : regions) {
    for (const auto& element : elementsOf(html)) {
      for (const char* attribute : {"data-action", "data-input"}) {
        if (element.has(attribute)) actions.insert(element.attr(attribute));
      }
    }
  }
  return actions;
}

// The page's arguments of an element: its data attributes but the action, input,
// focus, blur and press names, named as the page's dataset names them (data-foo-bar -> fooBar).
inline Json argsOf(const Element& element) {
  Json args = Json::object();
  for (const auto& [name, value] : element.attributes) {
    if (!name.starts_with("data-")) continue;
    std::string key = name.substr(5);
    if (key == "action" || key == "input" || key == "focus" || key == "blur" || key == "press") {
      continue;
    }
    for (auto dash = key.find('-'); dash != std::string::npos; dash = key.find('-')) {
      key.erase(dash, 1);
      if (dash < key.size()) key[dash] = static_cast<char>(std::toupper(key[dash]));
    }
    args[key] = value;
  }
  return args;
}

// The operator console over a working store, in virtual time, driven as the page
// drives it: by the elements of its rendered regions.
class ConsoleHarness {
 public:
  // 2023-11-15 19:05 in Seoul, where the tests run.
  static constexpr domain::Millis kNow = 1'700'042'700'000;
  static constexpr domain::Millis kDay = 86'400'000;

  void storeJson(std::string_view key, const Json& value) { store.set(key, value.dump()); }

  // An evening of today on the given courts.
  void storeEvening(std::vector<int> numbers,
                    domain::ShuttleMode mode = domain::ShuttleMode::Collect,
                    domain::Millis startedAt = kNow - 3'600'000) {
    storeJson(keys::kCourts,
              domain::toJson(domain::CourtSettings{static_cast<int>(numbers.size()), numbers, mode,
                                                   startedAt, "session-1700-abcdefghijk"}));
  }

  ConsoleScreen& open() {
    console = std::make_unique<ConsoleScreen>(ScreenServices{store, scheduler, random, hub, log,
                                                             windows, dialogs, "main",
                                                             [this] { ++renderRequests; }, crypto, &backup});
    return *console;
  }

  // The backup service answers the start-up check with one backup of this evening;
  // the evening's settings come from the session.
  void offerBackup(const Json& state, std::int64_t revision, domain::Millis createdAt) {
    const std::string key = persistence::backupSessionKey(*session().state().courtSettings);
    backup.answer(
        "GET", 200,
        ::plumora::testing::FakeBackupService::listOf({Json{{"id", revision},
                                                            {"sessionKey", key},
                                                            {"revision", revision},
                                                            {"createdAt", createdAt},
                                                            {"lastAction", "운영 상태 자동 저장"},
                                                            {"state", state}}}));
  }

  app::OperatorSession& session() { return console->session(); }
  const SetupScreen& setup() const { return console->setup(); }
  const RosterScreen& roster() const { return console->roster(); }
  std::string setupCount() { return find("setup-card", "data-input", "setup-count").attr("value"); }

  std::map<std::string, std::string> render() {
    std::map<std::string, std::string> regions;
    for (auto& region : console->regions(render::builtInTemplates())) {
      regions[region.id] = region.html;
    }
    return regions;
  }

  std::string region(const std::string& id) { return render()[id]; }

  bool act(std::string_view action, const Json& args = Json::object()) {
    return console->handle(action, args);
  }

  // The first element of the region with the attribute `attribute` = `value` and the
  // given other attributes.
  Element find(const std::string& regionId, const std::string& attribute, const std::string& value,
               const std::map<std::string, std::string>& having = {}) {
    const std::string html = region(regionId);
    for (const auto& element : elementsOf(html)) {
      if (element.attr(attribute) != value || !element.has(attribute)) continue;
      bool matches = true;
      for (const auto& [name, wanted] : having) matches = matches && element.attr(name) == wanted;
      if (matches) return element;
    }
    ADD_FAILURE() << "no " << attribute << "=" << value << " in " << regionId;
    return {};
  }

  // Clicks the element carrying `action`; a disabled one does nothing, as on the page.
  bool click(const std::string& regionId, const std::string& action,
             const std::map<std::string, std::string>& having = {}) {
    const Element element = find(regionId, "data-action", action, having);
    if (element.tag.empty() || element.has("disabled")) return false;
    return act(action, argsOf(element));
  }

  // Types into (or chooses in) the element carrying data-input `input`.
  bool enter(const std::string& regionId, const std::string& input, const std::string& value,
             const std::map<std::string, std::string>& having = {}) {
    const Element element = find(regionId, "data-input", input, having);
    if (element.tag.empty()) return false;
    Json args = argsOf(element);
    args["value"] = value;
    return act(input, args);
  }

  platform::ManualScheduler scheduler{kNow};
  persistence::MemoryWorkingStore store;
  platform::MemoryLog log;
  persistence::BroadcastHub hub{scheduler};
  platform::Mulberry32 random{5};
  FakeWindows windows;
  ScriptedDialogs dialogs;
  // Nothing answers unless a test answers it.
  ::plumora::testing::FakeBackupService backup;
  int renderRequests = 0;
  // The raffle's cryptographic source; none unless a test sets one.
  platform::CryptoRandom* crypto = nullptr;
  std::unique_ptr<ConsoleScreen> console;
};

inline bool contains(const std::string& html, const std::string& part) {
  return html.find(part) != std::string::npos;
}

}  // namespace plumora::screens::testing
