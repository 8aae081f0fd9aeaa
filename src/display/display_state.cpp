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
  if (fields::text(settings, "shuttleMode") == "personal") {
    accepted.shuttleMode = domain::ShuttleMode::Personal;
  }
  return accepted;
}

bool passesShapeTest(const Json& game) {
  const Json* court = fields::member(game, "courtNumber");
  const auto status = fields::text(game, "status");
  const Json* teamA = fields::member(game, "teamA");
  const Json* teamB = fields::member(game, "teamB");
  return court && fields::integer(*court) && (status == "playing" || status == "waiting") &&
         teamA && teamA->is_array() && teamB && teamB->is_array();
}

// The shape test checks the lists, not their entries: a player copy that cannot be
// read is left out of its team rather than hiding the whole game.
Json withReadablePlayers(Json game) {
  for (const char* team : {"teamA", "teamB"}) {
    Json readable = Json::array();
    for (const Json& player : game[team]) {
      if (domain::playerRefFromJson(player)) readable.push_back(player);
    }
    game[team] = std::move(readable);
  }
  return game;
}

std::vector<domain::CourtMatch> shapedGames(const Json* list) {
  std::vector<domain::CourtMatch> games;
  if (!list || !list->is_array()) return games;
  for (const Json& entry : *list) {
    if (!passesShapeTest(entry)) continue;
    if (auto game = domain::courtMatchFromJson(withReadablePlayers(entry))) {
      games.push_back(std::move(*game));
    }
  }
  return games;
}

std::optional<Json> storedJson(const persistence::WorkingStore& store, std::string_view key,
                               bool& unreadable) {
  const auto text = store.get(key);
  if (!text) return std::nullopt;
  auto parsed = domain::parseJson(text->str());
  if (!parsed) unreadable = true;
  return parsed;
}

}  // namespace

DisplayState readDisplayState(const persistence::WorkingStore& store) {
  bool unreadable = false;
  const auto settings = storedJson(store, keys::kCourts, unreadable);
  const auto accepted = settings ? acceptSettings(*settings) : std::nullopt;
  if (!accepted) return {};
  const auto board = storedJson(store, keys::kCurrentMatch, unreadable);
  if (unreadable) return {};

  DisplayState state;
  state.courtNumbers = accepted->numbers;
  state.shuttleMode = accepted->shuttleMode;
  const Json noBoard = Json::object();
  const Json& stored = board ? *board : noBoard;
  state.matches = shapedGames(fields::member(stored, "matches"));
  const Json* queues = fields::member(stored, "queues");
  for (const int court : state.courtNumbers) {
    state.queues[court] =
        shapedGames(queues ? fields::member(*queues, std::to_string(court).c_str()) : nullptr);
  }
  return state;
}

}  // namespace plumora::display
