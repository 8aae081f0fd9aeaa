/*
 * Formats one page-load line: a fixed tag, then the label, event and url, each inserted as given.
 */
#include "shell/page_load_log.h"

namespace plumora::shell {

std::string pageLoadLine(std::string_view label, std::string_view event, std::string_view url) {
  return "[PLUMORA_PAGE_LOAD] label=" + std::string(label) + " event=" + std::string(event) +
         " url=" + std::string(url);
}

}  // namespace plumora::shell
