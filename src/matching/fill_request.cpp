/*
 * Reads a fill request from JSON with the program's own readers and repair rules, and refuses with
 * the path of the first bad member; each refuse ends the read. fillFromRequest then builds the
 * history index and the first-care list from the request and hands them, with the board's matches
 * and queues, to fillSlots. fillAnswerToJson turns the four it gets into JSON, marking which ids
 * were put in and which game type follows.
 */
#include "matching/fill_request.h"

#include <algorithm>

#include "domain/game_rules.h"
#include "domain/repair.h"
#include "domain/stored_board.h"
#include "matching/json_reader.h"
#include "matching/standings.h"

namespace plumora::matching {
namespace {

using domain::Json;
using namespace json_reader;

// Every entry of "players" must repair into a participant, using a default-constructed ShuttleRule
// and the request's time. A second entry with an id already taken is refused, not merged.
std::vector<domain::Participant> rosterAt(const Json& value, domain::Millis now) {
  std::vector<domain::Participant> roster;
  for (std::size_t i = 0; i < arrayAt(value, "players").size(); ++i) {
    const std::string at = "players[" + std::to_string(i) + "]";
    auto participant = domain::repairParticipant(value[i], domain::ShuttleRule{}, now);
    if (!participant) refuse(at, "not a participant the program would keep");
    if (findParticipant(roster, participant->id)) {
      refuse(at + ".id", describe(Json(participant->id)) + " is already on the roster");
    }
    roster.push_back(std::move(*participant));
  }
  return roster;
}

// An absent history member gives an empty history rather than a refusal; each entry present must
// read as a completed game.
std::vector<domain::CompletedGame> historyAt(const Json* value) {
  std::vector<domain::CompletedGame> history;
  if (!value) return history;
  for (std::size_t i = 0; i < arrayAt(*value, "history").size(); ++i) {
    auto game = domain::completedGameFromJson((*value)[i]);
    if (!game) refuse("history[" + std::to_string(i) + "]", "not a completed game");
    history.push_back(std::move(*game));
  }
  return history;
}

SlotIds slotsAt(const Json& value) {
  // Exactly kSlots entries are needed, as the refusal text says four.
  if (arrayAt(value, "slots").size() != kSlots) refuse("slots", "expected four entries");
  SlotIds slots;
  for (std::size_t i = 0; i < kSlots; ++i) {
    // A null entry leaves its slot at its default, an empty text that marks a slot to fill. Any
    // other entry must be text.
    if (!value[i].is_null()) slots[i] = textAt(value[i], "slots[" + std::to_string(i) + "]");
  }
  return slots;
}

FillTarget targetAt(const Json& value, const FillRequest& request) {
  FillTarget target;
  // The court number must be a whole number and must also be one of the configured court numbers.
  target.courtNumber = static_cast<int>(wholeAt(required(value, "courtNumber", ""), "courtNumber",
                                                -kLargestExactWhole, kLargestExactWhole));
  const auto& numbers = request.settings.numbers;
  if (std::find(numbers.begin(), numbers.end(), target.courtNumber) == numbers.end()) {
    refuse("courtNumber", describe(value["courtNumber"]) + " is not a configured court");
  }
  const Json* index = optionalMember(value, "queueIndex");
  const Json* current = optionalMember(value, "current");
  target.currentGame = current && booleanAt(*current, "current");
  // Exactly one of the two must be given. With neither, or with "current": false and no index,
  // both sides are false and the request is refused. With "current": true and an index, both are
  // true and it is refused too. "current": false together with an index is accepted.
  if (target.currentGame == (index != nullptr)) {
    refuse("queueIndex", "give either queueIndex or \"current\": true");
  }
  if (index) {
    const auto queue = request.board.queues.find(target.courtNumber);
    // A court with no queue on the board counts as length 0, so the index is bounded by 0 and that
    // length.
    const auto length = queue == request.board.queues.end() ? 0 : queue->second.size();
    target.queueIndex =
        static_cast<std::size_t>(wholeAt(*index, "queueIndex", 0, static_cast<double>(length)));
  }
  return target;
}

FillRules rulesAt(const Json& value) {
  FillRules rules;
  // Without "mode" or "gameTypeRules" the defaults of FillRules stay.
  if (const Json* mode = optionalMember(value, "mode")) {
    const std::string word = textAt(*mode, "mode");
    if (word != "strict" && word != "relaxed") {
      refuse("mode", "expected \"strict\" or \"relaxed\", got " + describe(*mode));
    }
    rules.relaxed = word == "relaxed";
  }
  if (const Json* typeRules = optionalMember(value, "gameTypeRules")) {
    rules.gameTypeRules = booleanAt(*typeRules, "gameTypeRules");
  }
  return rules;
}

// The order of steps matters. `now` comes first because repair and settings use it. Settings come
// before the board, which is read against them. The board comes before the target, which checks
// the configured numbers and the board's queues.
FillRequest requestAt(const Json& value, domain::Millis now, platform::Random& random) {
  objectAt(value, "request");
  FillRequest request;
  if (const Json* at = optionalMember(value, "now")) {
    request.now = wholeAt(*at, "now", 0, kLargestExactWhole);
  } else {
    request.now = now;
  }
  request.roster = rosterAt(required(value, "players", ""), request.now);
  auto settings = domain::readCourtSettings(objectAt(required(value, "courts", ""), "courts"),
                                            request.now, random);
  if (!settings) refuse("courts", "not court settings the program would take");
  request.settings = std::move(*settings);
  // The board object is passed on in text form through dump(), since readStoredBoard reads the
  // stored encoding.
  auto board = domain::readStoredBoard(objectAt(required(value, "board", ""), "board").dump(),
                                       request.settings, request.now, random);
  if (!board) refuse("board", "not a board the program would take for these courts");
  request.board = std::move(*board);
  request.history = historyAt(optionalMember(value, "history"));
  request.target = targetAt(value, request);
  request.slots = slotsAt(required(value, "slots", ""));
  // Repeated excluded ids collapse into one entry of the set.
  if (const Json* excluded = optionalMember(value, "excludedPlayerIds")) {
    for (auto& id : textsAt(*excluded, "excludedPlayerIds")) request.excluded.insert(std::move(id));
  }
  request.rules = rulesAt(value);
  return request;
}

}  // namespace

std::optional<FillRequest> fillRequestFromJson(const Json& value, domain::Millis now,
                                               platform::Random& random, std::string* error) {
  // readOrRefuse runs the whole read; per the header, a refusal comes back as nullopt with its
  // reason in `error` instead of escaping.
  return readOrRefuse([&] { return requestAt(value, now, random); }, error);
}

std::optional<FourPlayers> fillFromRequest(const FillRequest& request) {
  // The index is built anew from the whole history on each call.
  const HistoryIndex history(request.history, request.settings);
  const auto firstCare =
      firstCareParticipants(request.roster, history, request.board.queues, request.now);
  const FillEvening evening{request.roster, firstCare, history, request.now};
  return fillSlots(evening, FillBoard{request.board.matches, request.board.queues}, request.target,
                   request.slots, request.excluded, request.rules);
}

Json fillAnswerToJson(const std::optional<FourPlayers>& four, const FillRequest& request) {
  // No four found gives JSON null.
  if (!four) return nullptr;
  Json slots = Json::array();
  Json putIn = Json::array();
  std::vector<domain::PlayerRef> players;
  for (const auto& player : *four) {
    slots.push_back(player.id);
    const auto& kept = request.slots;
    // putIn lists the chosen ids that were not among the kept slot ids, that is, the players this
    // fill added.
    if (std::find(kept.begin(), kept.end(), player.id) == kept.end()) putIn.push_back(player.id);
    players.push_back(player);
  }
  // The rules flag picks automatic or manual typing. A type that cannot be worked out becomes null
  // in the answer.
  const auto type = request.rules.gameTypeRules ? domain::automaticGameType(players)
                                                : domain::manualGameType(players);
  // The four are taken by position: the first two form team A and the last two team B.
  Json answer{{"slots", slots},
              {"teamA", Json::array({domain::toJson((*four)[0]), domain::toJson((*four)[1])})},
              {"teamB", Json::array({domain::toJson((*four)[2]), domain::toJson((*four)[3])})},
              {"putIn", putIn},
              {"gameType", type ? Json(domain::storedForm(*type)) : Json(nullptr)}};
  return answer;
}

}  // namespace plumora::matching
