/*
 * Checks which page mode an address selects and how links carry that mode. A query parameter mode
 * of offline or online wins. Any other value, or a mode that appears only in the fragment, is
 * ignored, and then a loopback host means offline and every other host or scheme means online.
 */
#include "display/page_mode.h"

#include <gtest/gtest.h>

namespace plumora::display {
namespace {

TEST(DetectMode, TheQueryDecidesElseTheHost) {
  const std::vector<std::pair<const char*, PageMode>> cases = {
      {"plumora://app/index.html?mode=offline", PageMode::Offline},
      {"http://localhost:1420/?mode=online", PageMode::Online},
      {"https://club.example/?a=1&mode=offline#x", PageMode::Offline},
      {"http://localhost:1420/index.html", PageMode::Offline},
      {"http://127.0.0.1/display", PageMode::Offline},
      {"http://[::1]:8080/", PageMode::Offline},
      {"https://club.example/display?mode=other", PageMode::Online},
      {"plumora://app/index.html", PageMode::Online},
      {"https://club.example/#mode=offline", PageMode::Online},
  };
  for (const auto& [address, mode] : cases) EXPECT_EQ(detectMode(address), mode) << address;
}

TEST(AddModeParam, OfflineLinksCarryTheModeOnlineLinksStayAsTheyAre) {
  // Offline links gain mode=offline after any existing query and before any fragment; online links
  // are returned unchanged.
  EXPECT_EQ(addModeParam("/display?sessionId=s-1", PageMode::Offline),
            "/display?sessionId=s-1&mode=offline");
  EXPECT_EQ(addModeParam("/statistics", PageMode::Offline), "/statistics?mode=offline");
  EXPECT_EQ(addModeParam("/simulation#top", PageMode::Offline), "/simulation?mode=offline#top");
  EXPECT_EQ(addModeParam("/display?sessionId=s-1", PageMode::Online), "/display?sessionId=s-1");
}

}  // namespace
}  // namespace plumora::display
