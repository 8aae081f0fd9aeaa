#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace plumora::screens {

// The four places of a game being picked: slots 1-2 are TEAM A, 3-4 TEAM B; an empty
// text is an empty slot.
inline constexpr std::size_t kEditorSlots = 4;
using EditorSlots = std::array<std::string, kEditorSlots>;

enum class EditorMode {
  NewGames,     // any courts, saved as new waiting or current games
  WaitingEdit,  // one waiting game
  CurrentEdit,  // one court's READY game
};

// What the direct-game editor keeps. The panel is open exactly while a selection
// exists.
struct DirectEditorUi {
  EditorMode mode = EditorMode::NewGames;
  // Court -> its four slots, for every court the panel shows.
  std::optional<std::map<int, EditorSlots>> selection;
  // The waiting game being edited (WaitingEdit), or the court of the READY game
  // (CurrentEdit).
  int targetCourt = 0;
  std::string targetMatchId;
  // Per court, the text typed in that card's search box.
  std::map<int, std::string> searchText;
  // The court whose search box has the focus.
  std::optional<int> focusedSearch;

  bool open() const { return selection.has_value(); }
  bool operator==(const DirectEditorUi&) const = default;
};

}  // namespace plumora::screens
