/*
 * Compares each render's regions with what was last sent and builds a message of only the changed
 * ones, with sent_ as the record of the page.
 */
#include "app/region_sender.h"

#include <set>

namespace plumora::app {

std::optional<domain::Json> RegionSender::changes(const std::vector<Region>& regions) {
  domain::Json changed = domain::Json::array();
  std::set<std::string> sentNow;
  std::map<std::string, std::string> current;
  for (const Region& region : regions) {
    current[region.id] = region.html;
    const auto last = sent_.find(region.id);
    const bool parentSent = sentNow.contains(region.parent);
    // Skipped only when unchanged and its parent was not resent, so a changed root resends every
    // child.
    if (!parentSent && last != sent_.end() && last->second == region.html) continue;
    sentNow.insert(region.id);
    changed.push_back({{"id", region.id}, {"html", region.html}});
  }
  sent_ = std::move(current);
  if (changed.empty()) return std::nullopt;
  return domain::Json{{"regions", changed}};
}

}  // namespace plumora::app
