/*
 * Picks the court grid for a number of courts: 4 courts give a 2×2 grid, 9 give 3×3, and 7 or 8
 * give four columns. Any count up to three uses the larger Focus cards.
 */
#include "display/board_layout.h"

namespace plumora::display {

namespace {

// Zero courts still gets one column, and every count above 9 uses four.
int columnsFor(std::size_t courts) {
  switch (courts) {
    case 0:
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 2;
    case 5:
    case 6: return 3;
    case 7:
    case 8: return 4;
    case 9: return 3;
    default: return 4;
  }
}

}  // namespace

BoardLayout boardLayout(std::size_t courts) {
  return {columnsFor(courts), courts <= 3 ? Density::Focus : Density::Standard};
}

std::string_view densityName(Density density) {
  return density == Density::Focus ? "focus" : "standard";
}

}  // namespace plumora::display
