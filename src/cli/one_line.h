#pragma once

#include <string>
#include <string_view>

namespace plumora::cli {

// The text with every control character written as an escape (\n, \r, \t, \xNN),
// so a message that echoes a flag value or a path stays one line.
std::string oneLine(std::string_view text);

}  // namespace plumora::cli
