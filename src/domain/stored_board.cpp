/*
 * Reads and writes the stored match board and the transaction record kept beside it while the
 * board is rewritten. readStoredBoard parses the stored text, checks it against the court
 * settings, normalises each current and waiting game through normaliseGame, and finally checks the
 * whole board with validateBoard. recoverFromTransaction decides which board a leftover record
 * stands for. Missing ids are generated from `now` and `random`.
 */
#include "domain/stored_board.h"

#include "domain/board_rules.h"
#include "domain/game_rules.h"
#include "domain/ids.h"
#include "domain/json_fields.h"

namespace plumora::domain {

using namespace fields;

Json toJson(const BoardTransaction& t) {
  // An absent before board is written as JSON null.
  return Json{{"version", t.version},
              {"operationId", t.operationId},
              {"createdAt", t.createdAt},
              {"before", t.before ? toJson(*t.before) : Json(nullptr)},
              {"after", toJson(t.after)}};
}

std::optional<BoardTransaction> boardTransactionFromJson(const Json& value) {
  const auto version = integer(value, "version");
  const Json* after = member(value, "after");
  // Only the version and a readable after board are required; the other fields default to empty
  // text and 0.
  if (!version || !after) return std::nullopt;
  auto afterBoard = matchBoardFromJson(*after);
  if (!afterBoard) return std::nullopt;
  BoardTransaction t;
  t.version = static_cast<int>(*version);
  t.operationId = text(value, "operationId").value_or("");
  t.createdAt = number(value, "createdAt").value_or(0);
  // A before member that is present but unreadable leaves before empty instead of failing the
  // record.
  if (const Json* before = member(value, "before")) t.before = matchBoardFromJson(*before);
  t.after = std::move(*afterBoard);
  return t;
}

std::optional<MatchBoard> recoverFromTransaction(std::string_view storedText,
                                                 const CourtSettings& settings) {
  const auto json = parseJson(storedText);
  if (!json || !json->is_object()) return std::nullopt;
  const Json* afterJson = member(*json, "after");
  const auto after = afterJson ? matchBoardFromJson(*afterJson) : std::nullopt;
  // The after board counts only when the version is exactly 1, its court numbers equal the
  // settings' list in the same order, and it passes validateBoard.
  const bool afterFits = integer(*json, "version") == 1 && after &&
                         after->courtNumbers == settings.numbers &&
                         validateBoard(&after->matches, after->queues).valid;
  if (afterFits) return after;
  // Without an after member nothing is recovered, even when a before board is stored.
  if (!afterJson) return std::nullopt;
  const Json* beforeJson = member(*json, "before");
  // The before board is parsed but not checked against the settings or the board rules.
  return beforeJson ? matchBoardFromJson(*beforeJson) : std::nullopt;
}

namespace {

void normaliseGame(CourtMatch& game, const std::string& idPrefix, const std::string& roundPrefix,
                   Millis now, platform::Random& random) {
  if (game.id.empty()) game.id = makeId(idPrefix, now, random);
  if (game.roundId.empty()) game.roundId = makeId(roundPrefix, now, random);
  const auto players = playersOf(game);
  // The stored game type is never used: it is cleared unless the game is playing, and a playing
  // game gets it again from its players by the manual or automatic rule.
  if (game.status != MatchStatus::Playing) {
    game.gameType.reset();
  } else {
    game.gameType = game.isManual() ? manualGameType(players) : automaticGameType(players);
  }
}

std::optional<CourtMatch> normaliseCurrentGame(const Json& stored, Millis now,
                                               platform::Random& random) {
  auto game = courtMatchFromJson(stored);
  if (!game) return std::nullopt;
  const std::string court = std::to_string(game->courtNumber);
  normaliseGame(*game, "legacy-match-" + court, "legacy-round", now, random);
  // A record without the flag takes it from endedAt, so an ended game awaits promotion.
  if (!game->awaitingNextPromotion) game->awaitingNextPromotion = game->endedAt.has_value();
  if (!isValidMatch(*game)) return std::nullopt;
  return game;
}

std::optional<CourtMatch> normaliseWaitingGame(const Json& stored, Millis now,
                                               platform::Random& random) {
  auto game = courtMatchFromJson(stored);
  if (!game) return std::nullopt;
  const std::string court = std::to_string(game->courtNumber);
  normaliseGame(*game, "legacy-queue-" + court, "legacy-queue-round", now, random);
  // A waiting game has not started, so any stored times and promotion flag are discarded.
  game->startedAt.reset();
  game->endedAt.reset();
  game->awaitingNextPromotion = false;
  if (!isValidMatch(*game)) return std::nullopt;
  return game;
}

std::vector<CourtMatch> rebuildQueue(const Json* stored, Millis now, platform::Random& random) {
  std::vector<CourtMatch> queue;
  if (!stored || !stored->is_array()) return queue;
  for (const auto& entry : *stored) {
    if (auto game = normaliseWaitingGame(entry, now, random)) queue.push_back(std::move(*game));
  }
  return queue;
}

}  // namespace

std::optional<MatchBoard> readStoredBoard(std::string_view storedText,
                                          const CourtSettings& settings, Millis now,
                                          platform::Random& random) {
  const auto json = parseJson(storedText);
  if (!json) return std::nullopt;
  const Json* matches = member(*json, "matches");
  const Json* courtNumbers = member(*json, "courtNumbers");
  // The stored court numbers must equal the settings' list exactly, and there must be one current
  // game per configured court.
  if (!matches || !matches->is_array() || !courtNumbers ||
      *courtNumbers != Json(settings.numbers) ||
      static_cast<int>(matches->size()) != settings.count) {
    return std::nullopt;
  }
  MatchBoard board;
  board.courtNumbers = settings.numbers;
  for (const auto& entry : *matches) {
    auto game = normaliseCurrentGame(entry, now, random);
    // One unreadable current game rejects the whole board, whereas waiting games are dropped one
    // at a time.
    if (!game) return std::nullopt;
    board.matches.push_back(std::move(*game));
  }
  const Json* queues = member(*json, "queues");
  for (int court : settings.numbers) {
    // Queues are looked up by the court number as text, such as "3", so queues stored for courts
    // outside the settings are ignored.
    const Json* stored = queues ? member(*queues, std::to_string(court).c_str()) : nullptr;
    auto queue = rebuildQueue(stored, now, random);
    // Empty queues are left out of the map.
    if (!queue.empty()) board.queues[court] = std::move(queue);
  }
  // The assembled board must still pass the board rules as a whole.
  if (!validateBoard(&board.matches, board.queues).valid) return std::nullopt;
  return board;
}

bool boardHoldsAnything(const MatchBoard& board) {
  for (const auto& game : board.matches) {
    // A free court with no players and no end time counts as empty.
    if (!game.teamA.empty() || !game.teamB.empty() || game.endedAt) return true;
  }
  for (const auto& [court, queue] : board.queues) {
    if (!queue.empty()) return true;
  }
  return false;
}

}  // namespace plumora::domain
