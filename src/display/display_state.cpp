/*
 * Reads the participant board's view from the working store: first the court settings, then the
 * stored board of current games and per-court queues, both stored as JSON text. The settings
 * decide everything: when they are missing or fail the checks, the view is empty and the board is
 * not read. Each game is kept or dropped on its own by a shape test, then read into a ShownGame
 * that keeps whatever player fields can be read. shownGame builds the same view from a game record
 * instead of from stored text.
 */
#include "display/display_state.h"

#include <cstdint>
#include <optional>
#include <string>

#include "domain/json_codec.h"
#include "domain/json_fields.h"
#include "persistence/storage_keys.h"

namespace plumora::display {

namespace {

using domain::Json;
namespace fields = domain::fields;
namespace keys = persistence::keys;

// Upper bound for every number read as a positive integer here, the court count included; it keeps
// the cast to int in range.
constexpr std::int64_t kLargestCourtNumber = INT32_MAX;

std::optional<int> positiveInteger(const Json& value) {
  const auto n = fields::integer(value);
  if (!n || *n < 1 || *n > kLargestCourtNumber) return std::nullopt;
  return static_cast<int>(*n);
}

struct AcceptedSettings {
  std::vector<int> numbers;
  domain::ShuttleMode shuttleMode = domain::ShuttleMode::Collect;
};

// count and numbers must both be present and agree: count 3 with [1,2,5] passes, while count 3
// with [1,2], or count 0, does not. A single bad entry rejects the whole settings.
std::optional<AcceptedSettings> acceptSettings(const Json& settings) {
  const Json* count = fields::member(settings, "count");
  const Json* numbers = fields::member(settings, "numbers");
  if (!count || !numbers || !numbers->is_array()) return std::nullopt;
  const auto expected = positiveInteger(*count);
  // More courts than a hall can book are as unreadable as a wrong count, and drawing
  // thousands of them would freeze the board.
  if (!expected || *expected > domain::kMaxCourts ||
      numbers->size() != static_cast<std::size_t>(*expected)) {
    return std::nullopt;
  }
  AcceptedSettings accepted;
  for (const Json& entry : *numbers) {
    const auto number = positiveInteger(entry);
    if (!number) return std::nullopt;
    accepted.numbers.push_back(*number);
  }
  // Only the exact text "personal" chooses Personal; a missing or different value keeps Collect.
  if (fields::text(settings, "shuttleMode") == "personal") {
    accepted.shuttleMode = domain::ShuttleMode::Personal;
  }
  return accepted;
}

// readGame relies on this test, because it dereferences these fields without checking them again.
// A game with any status other than playing or waiting is dropped here.
bool passesShapeTest(const Json& game) {
  const Json* court = fields::member(game, "courtNumber");
  const auto status = fields::text(game, "status");
  const Json* teamA = fields::member(game, "teamA");
  const Json* teamB = fields::member(game, "teamB");
  return court && fields::integer(*court) && (status == "playing" || status == "waiting") &&
         teamA && teamA->is_array() && teamB && teamB->is_array();
}

// Answers nothing when the field is absent, is not text, or is not a value that parse recognises.
template <typename Enum>
std::optional<Enum> enumOf(const Json& object, const char* name,
                           std::optional<Enum> (*parse)(std::string_view)) {
  const auto text = fields::text(object, name);
  return text ? parse(*text) : std::nullopt;
}

ShownPlayer shownPlayer(const Json& player) {
  // A missing name becomes the empty string. Gender and grade stay empty when unreadable, and the
  // player is kept either way.
  return {fields::text(player, "name").value_or(""), enumOf(player, "gender", domain::parseGender),
          enumOf(player, "grade", domain::parseGrade)};
}

std::vector<ShownPlayer> shownTeam(const Json& team) {
  std::vector<ShownPlayer> players;
  players.reserve(team.size());
  for (const Json& player : team) players.push_back(shownPlayer(player));
  return players;
}

ShownGame readGame(const Json& game) {
  ShownGame shown;
  // The shape test has already made courtNumber an integer, so both the member pointer and the
  // optional are dereferenced directly.
  const auto court = fields::integer(*fields::member(game, "courtNumber"));
  // A court number no int can hold matches no configured court.
  shown.courtNumber = *court >= INT32_MIN && *court <= INT32_MAX ? static_cast<int>(*court) : 0;
  // The shape test limits status to playing or waiting, and the parse is taken to succeed for
  // both.
  shown.status = *enumOf(game, "status", domain::parseMatchStatus);
  shown.gameType = enumOf(game, "gameType", domain::parseGameType);
  shown.startedAt = fields::number(game, "startedAt");
  shown.endedAt = fields::number(game, "endedAt");
  shown.teamA = shownTeam(*fields::member(game, "teamA"));
  shown.teamB = shownTeam(*fields::member(game, "teamB"));
  return shown;
}

std::vector<ShownGame> shapedGames(const Json* list) {
  std::vector<ShownGame> games;
  if (!list || !list->is_array()) return games;
  for (const Json& entry : *list) {
    // Entries that fail the test are skipped, and the rest keep their order.
    if (passesShapeTest(entry)) games.push_back(readGame(entry));
  }
  return games;
}

std::optional<Json> storedJson(const persistence::WorkingStore& store, std::string_view key,
                               bool& unreadable) {
  const auto text = store.get(key);
  // A missing key is not an error: it answers nothing and leaves unreadable as it was.
  if (!text) return std::nullopt;
  auto parsed = domain::parseJson(text->str());
  // Text that is not JSON marks the whole read unreadable.
  if (!parsed) unreadable = true;
  return parsed;
}

}  // namespace

DisplayState readDisplayState(const persistence::WorkingStore& store) {
  bool unreadable = false;
  const auto settings = storedJson(store, keys::kCourts, unreadable);
  const auto accepted = settings ? acceptSettings(*settings) : std::nullopt;
  // Missing, non-JSON or rejected settings all give the empty view before the board is touched.
  if (!accepted) return {};
  const auto board = storedJson(store, keys::kCurrentMatch, unreadable);
  // A stored board that is not JSON empties the whole view; a missing board is read as an empty
  // object below.
  if (unreadable) return {};

  DisplayState state;
  state.courtNumbers = accepted->numbers;
  state.shuttleMode = accepted->shuttleMode;
  const Json noBoard = Json::object();
  const Json& stored = board ? *board : noBoard;
  state.matches = shapedGames(fields::member(stored, "matches"));
  const Json* queues = fields::member(stored, "queues");
  // Queues are looked up by the court number as decimal text, so court 3 is found under "3". Every
  // configured court gets an entry, which is empty when its queue is missing or holds nothing that
  // passes. Queues for courts not in the settings are ignored.
  for (const int court : state.courtNumbers) {
    state.queues[court] =
        shapedGames(queues ? fields::member(*queues, std::to_string(court).c_str()) : nullptr);
  }
  return state;
}

ShownGame shownGame(const domain::CourtMatch& game) {
  const auto team = [](const std::vector<domain::PlayerRef>& players) {
    std::vector<ShownPlayer> shown;
    // Each player keeps the name, gender and grade the record has.
    for (const auto& player : players) shown.push_back({player.name, player.gender, player.grade});
    return shown;
  };
  return {game.courtNumber, game.status,      game.gameType,   game.startedAt,
          game.endedAt,     team(game.teamA), team(game.teamB)};
}

domain::CourtPhase courtPhase(const ShownGame& game) {
  return domain::courtPhase(game.status, game.startedAt, game.endedAt);
}

}  // namespace plumora::display
