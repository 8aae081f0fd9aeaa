#pragma once

#include <string>
#include <string_view>

namespace plumora::shell {

// "[PLUMORA_PAGE_LOAD] label={label} event={event} url={url}"
std::string pageLoadLine(std::string_view label, std::string_view event, std::string_view url);

}  // namespace plumora::shell
