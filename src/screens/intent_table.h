#pragma once

#include <span>
#include <string_view>

#include "domain/json_codec.h"

namespace plumora::screens {

// One row of a screen's intents table: the action as the markup spells it, and the
// handler, which reads its arguments once and ignores what is missing.
template <typename Screen>
struct Intent {
  std::string_view action;
  void (*run)(Screen& screen, const domain::Json& args);
};

// Runs the row of `action`; false when the table has none.
template <typename Screen>
bool dispatchIntent(std::span<const Intent<Screen>> table, Screen& screen, std::string_view action,
                    const domain::Json& args) {
  for (const auto& row : table) {
    if (row.action == action) {
      row.run(screen, args);
      return true;
    }
  }
  return false;
}

}  // namespace plumora::screens
