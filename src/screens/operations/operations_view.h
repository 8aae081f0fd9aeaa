#pragma once

#include <string>

#include "domain/json_codec.h"

namespace plumora::screens {

// The dashboard's heading with the action notice (the match board joins it later).
domain::Json presentOperationsHeading(const std::string& notice);

}  // namespace plumora::screens
