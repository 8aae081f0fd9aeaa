#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "domain/json_codec.h"

namespace plumora::app {

// One named part of a window's page. A region sits inside its parent's markup
// (the root region fills the page's root element).
struct Region {
  std::string id;
  std::string parent;
  std::string html;
};

// Remembers what the page was last sent, so each render sends only the regions that
// changed. A region whose parent is sent is sent again too: the parent's new markup
// brings its containers empty.
class RegionSender {
 public:
  // The message for the page, or nothing when no region changed. Regions come
  // parents first.
  std::optional<domain::Json> changes(const std::vector<Region>& regions);
  // The page was (re)loaded and holds nothing.
  void forget() { sent_.clear(); }

 private:
  std::map<std::string, std::string> sent_;
};

}  // namespace plumora::app
