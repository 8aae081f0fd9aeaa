#pragma once

#include <optional>
#include <string>

#include "domain/json_codec.h"
#include "platform/random.h"

namespace plumora::domain {

// Written just before the board while a commit replaces it, deleted right after:
// a record left behind means the write was cut off.
struct BoardTransaction {
  int version = 1;
  std::string operationId;
  Millis createdAt = 0;
  std::optional<MatchBoard> before;
  MatchBoard after;

  bool operator==(const BoardTransaction&) const = default;
};

Json toJson(const BoardTransaction& transaction);
std::optional<BoardTransaction> boardTransactionFromJson(const Json& value);

// The board a leftover transaction record resolves to: its `after` when it is version
// 1, names the configured courts in order and passes the board rules; else its
// `before`; none when the record cannot be read that way.
std::optional<MatchBoard> recoverFromTransaction(std::string_view storedText,
                                                 const CourtSettings& settings);

// The stored board as the evening may take it: checked against the court settings,
// every game normalised, broken waiting games dropped one by one; none when the
// board cannot be taken as a whole.
std::optional<MatchBoard> readStoredBoard(std::string_view storedText,
                                          const CourtSettings& settings, Millis now,
                                          platform::Random& random);

// A board that holds a game with players, an ended game or a waiting game.
bool boardHoldsAnything(const MatchBoard& board);

}  // namespace plumora::domain
