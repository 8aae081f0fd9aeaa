/*
 * Checks how monitors are described, chosen and framed. A monitor's signature joins its name (or
 * "unknown"), position, size and scale, and a set's signature sorts these so the desktop's listing
 * order does not matter. The external monitor is the largest other monitor by work area, with ties
 * broken by signature. The window frame is centred in the work area converted to logical units,
 * and display names are trimmed or replaced by a fallback label.
 */
#include "display/monitors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fake_desktop.h"

namespace plumora::display {
namespace {

using testing::monitorAt;

TEST(Monitors, SignaturesNameThePlaceSizeAndScale) {
  EXPECT_EQ(monitorSignature(monitorAt("HDMI-1", 1920, 0, 3840, 2160, 2)),
            "HDMI-1:1920:0:3840:2160:2");
  // An empty name becomes "unknown"; a fractional scale keeps its fraction, while a whole scale
  // such as 2 prints without one.
  EXPECT_EQ(monitorSignature(monitorAt("", -1280, 0, 1280, 1024, 1.25)),
            "unknown:-1280:0:1280:1024:1.25");
  // Text order, whatever order the desktop lists them in.
  EXPECT_EQ(monitorSetSignature({monitorAt("b", 0, 0, 10, 10), monitorAt("a", 10, 0, 10, 10)}),
            "a:10:0:10:10:1|b:0:0:10:10:1");
  // An empty set gives empty text, not a lone separator.
  EXPECT_EQ(monitorSetSignature({}), "");
}

struct ChoiceCase {
  const char* name;
  std::vector<Monitor> monitors;
  std::optional<Monitor> operatorMonitor;
  std::optional<std::string> chosen;
};

std::vector<ChoiceCase> choiceCases() {
  const Monitor laptop = monitorAt("laptop", 0, 0, 1920, 1080);
  const Monitor tv = monitorAt("tv", 1920, 0, 3840, 2160);
  const Monitor small = monitorAt("small", -1280, 0, 1280, 1024);
  // Both same-area monitors are 1920 × 1080; the tie goes to the one whose signature sorts first,
  // "a-side", even though it is listed last.
  Monitor sameAreaA = monitorAt("a-side", 5760, 0, 1920, 1080);
  Monitor sameAreaB = monitorAt("b-side", -1920, 0, 1920, 1080);
  Monitor noSize = monitorAt("broken", 0, 0, 0, 0);
  Monitor panelled = monitorAt("panelled", 1920, 0, 4000, 2200);
  // The full size is 8.8 million pixels but the work area only one million, so choosing by work
  // area makes it lose to small's 1280 × 1024 = 1,310,720.
  panelled.workArea = {1920, 0, 1000, 1000};  // the largest screen, the smallest free part
  return {
      {"one monitor", {laptop}, laptop, std::nullopt},
      {"no monitor", {}, std::nullopt, std::nullopt},
      {"the other one", {laptop, tv}, laptop, "tv"},
      {"the operator on the larger one", {laptop, tv}, tv, "laptop"},
      {"the larger of the other two", {small, laptop, tv}, laptop, "tv"},
      {"by work area, not by full size", {laptop, panelled, small}, laptop, "small"},
      {"equal areas: the first signature", {laptop, sameAreaB, sameAreaA}, laptop, "a-side"},
      {"operator unknown: never the first listed", {tv, laptop}, std::nullopt, "laptop"},
      {"operator unknown, three", {tv, small, laptop}, std::nullopt, "laptop"},
      {"operator's monitor gone from the list", {laptop, tv}, small, "tv"},
      {"a monitor without size is never chosen", {laptop, noSize}, laptop, std::nullopt},
  };
}

TEST(Monitors, ChoosesTheLargestOtherMonitorByWorkArea) {
  for (const auto& c : choiceCases()) {
    const auto chosen = chooseExternalMonitor(c.monitors, c.operatorMonitor);
    // The chosen monitor is compared by name, and no choice maps to nullopt, so both outcomes
    // share one comparison.
    EXPECT_EQ(chosen ? chosen->name : std::nullopt, c.chosen) << c.name;
  }
}

TEST(Monitors, FrameIsCentredInTheLogicalWorkArea) {
  // Scale factor 2, a menu bar of 50 physical pixels: 1440 × 876 logical from (0, 25).
  Monitor retina = monitorAt("retina", 0, 0, 2880, 1800, 2);
  retina.workArea = {0, 50, 2880, 1752};
  EXPECT_EQ(logicalWorkArea(retina), (LogicalRect{0, 25, 1440, 876}));
  // Worked: x = 0 + (1440 − 1280) / 2 = 80 and y = 25 + (876 − 720) / 2 = 103, for a 1280 × 720
  // window.
  EXPECT_EQ(centredFrame(retina), (LogicalRect{80, 103, 1280, 720}));

  // A work area smaller than the window: the window takes all of it.
  EXPECT_EQ(centredFrame(monitorAt("small", 1920, 0, 1024, 600)),
            (LogicalRect{1920, 0, 1024, 600}));
  // Centred in the full 1920 × 1080 area at x 1920: 1920 + (1920 − 1280) / 2 = 2240 and (1080 −
  // 720) / 2 = 180.
  EXPECT_EQ(centredFrame(monitorAt("tv", 1920, 0, 1920, 1080)),
            (LogicalRect{2240, 180, 1280, 720}));
}

TEST(Monitors, UnusableScaleFactorsAndEmptyWorkAreasDoNotMisplace) {
  // Zero, negative, NaN and infinite scales are each treated as 1, so the physical rectangle comes
  // back unchanged.
  for (const double scale : {0.0, -2.0, std::nan(""), double(INFINITY)}) {
    EXPECT_EQ(logicalWorkArea(monitorAt("m", 0, 0, 1920, 1080, scale)),
              (LogicalRect{0, 0, 1920, 1080}))
        << scale;
  }
  Monitor noWorkArea = monitorAt("m", 1920, 0, 1920, 1080);
  noWorkArea.workArea = {0, 0, 0, 0};
  // An all-zero work area falls back to the monitor's bounds, giving the same frame as the
  // full-monitor case above.
  EXPECT_EQ(centredFrame(noWorkArea), (LogicalRect{2240, 180, 1280, 720}));
}

TEST(Monitors, NamesAreTrimmedOrGivenOne) {
  EXPECT_EQ(monitorDisplayName(monitorAt("  DELL U2720Q ", 0, 0, 1, 1)), "DELL U2720Q");
  EXPECT_EQ(monitorDisplayName(monitorAt("", 0, 0, 1, 1)), "외장 모니터");
  // A name of only spaces, including the ideographic space U+3000, counts as empty and gets the
  // fallback label.
  EXPECT_EQ(monitorDisplayName(monitorAt(" \u3000", 0, 0, 1, 1)), "외장 모니터");
}

}  // namespace
}  // namespace plumora::display
