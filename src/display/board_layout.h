#pragma once

#include <cstddef>
#include <string_view>

namespace plumora::display {

// Few courts get larger cards, centred on the screen.
enum class Density { Focus, Standard };

struct BoardLayout {
  int columns = 1;
  Density density = Density::Focus;
  bool operator==(const BoardLayout&) const = default;
};

// Columns and density of the court grid for the number of courts.
BoardLayout boardLayout(std::size_t courts);

std::string_view densityName(Density density);

}  // namespace plumora::display
