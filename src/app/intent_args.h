#pragma once

#include <optional>
#include <string>

#include "domain/json_codec.h"

namespace plumora::app {

// The page sends the data attributes of the pressed element as texts.
std::optional<int> intArg(const domain::Json& args, const char* name);
std::optional<std::string> textArg(const domain::Json& args, const char* name);

}  // namespace plumora::app
