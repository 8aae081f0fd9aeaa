/*
 * Identifies monitors by a text signature, then chooses and sizes the participant window's place.
 * A monitor's signature joins its name, frame and scale. The set signature is those signatures
 * sorted, so the same monitors listed in another order give the same text. The external monitor is
 * the largest usable one that is not the operator's. The window frame is the participant size,
 * shrunk to fit the monitor's logical work area and centred in it.
 */
#include "display/monitors.h"

#include <algorithm>
#include <cmath>

#include "domain/number_list.h"
#include "domain/text.h"

namespace plumora::display {

namespace {

using Rect = Monitor::Rect;

bool rectHasArea(const Rect& rect) { return rect.width > 0 && rect.height > 0; }

long long workAreaSize(const Monitor& monitor) {
  const Rect& area = rectHasArea(monitor.workArea) ? monitor.workArea : monitor.frame;
  // The product is taken in long long; a work area with no size falls back to the frame.
  return static_cast<long long>(area.width) * area.height;
}

// A zero, negative, NaN or infinite scale counts as 1.
double usableScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

}  // namespace

std::string monitorSignature(const Monitor& monitor) {
  // Two monitors with the same name, frame and scale share one signature.
  return monitor.name.value_or("unknown") + ":" + domain::numberText(monitor.frame.x) + ":" +
         domain::numberText(monitor.frame.y) + ":" + domain::numberText(monitor.frame.width) + ":" +
         domain::numberText(monitor.frame.height) + ":" + domain::numberText(monitor.scaleFactor);
}

std::string monitorSetSignature(const std::vector<Monitor>& monitors) {
  std::vector<std::string> signatures;
  signatures.reserve(monitors.size());
  for (const auto& monitor : monitors) signatures.push_back(monitorSignature(monitor));
  // Sorting makes the text independent of listing order; an empty list gives the empty string.
  std::sort(signatures.begin(), signatures.end());
  std::string joined;
  for (const auto& signature : signatures) {
    if (!joined.empty()) joined += '|';
    joined += signature;
  }
  return joined;
}

bool hasArea(const Monitor& monitor) { return rectHasArea(monitor.frame); }

std::optional<Monitor> chooseExternalMonitor(const std::vector<Monitor>& monitors,
                                             const std::optional<Monitor>& operatorMonitor) {
  // With fewer than two monitors there is no external one.
  if (monitors.size() < 2) return std::nullopt;
  const std::string operatorSignature =
      operatorMonitor ? monitorSignature(*operatorMonitor) : std::string();
  std::vector<const Monitor*> candidates;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    // The operator's monitor is matched by signature, so any listed monitor identical to it is
    // excluded too. When the operator's monitor is unknown, the first listed monitor is taken as
    // the operator's.
    const bool operators =
        operatorMonitor ? monitorSignature(monitors[i]) == operatorSignature : i == 0;
    if (!operators && hasArea(monitors[i])) candidates.push_back(&monitors[i]);
  }
  if (candidates.empty()) return std::nullopt;
  const auto larger = [](const Monitor* a, const Monitor* b) {
    const long long areaA = workAreaSize(*a);
    const long long areaB = workAreaSize(*b);
    if (areaA != areaB) return areaA > areaB;
    return monitorSignature(*a) < monitorSignature(*b);
  };
  // With `larger` as the ordering, min_element answers the largest work area: 2560×1400
  // (3,584,000) wins over 1920×1040 (1,996,800). Equal areas go to the smaller signature, so the
  // choice does not depend on listing order.
  return **std::min_element(candidates.begin(), candidates.end(), larger);
}

LogicalRect logicalWorkArea(const Monitor& monitor) {
  const double scale = usableScale(monitor.scaleFactor);
  const Rect& area = rectHasArea(monitor.workArea) ? monitor.workArea : monitor.frame;
  // Physical pixels are divided by the scale: a 3840×2160 area at scale 2 is 1920×1080 logical.
  return {area.x / scale, area.y / scale, area.width / scale, area.height / scale};
}

LogicalRect centredFrame(const Monitor& monitor) {
  const LogicalRect area = logicalWorkArea(monitor);
  const double width = std::max(0.0, std::min(kParticipantWidth, area.width));
  const double height = std::max(0.0, std::min(kParticipantHeight, area.height));
  // The window is clamped to the area and centred in it; the max(0, …) terms keep an area with no
  // size from giving a negative offset.
  return {area.x + std::max(0.0, (area.width - width) / 2),
          area.y + std::max(0.0, (area.height - height) / 2), width, height};
}

std::string monitorDisplayName(const Monitor& monitor) {
  // A missing or blank name falls back to the generic external-monitor label.
  std::string name = domain::trimmed(monitor.name.value_or(""));
  return name.empty() ? "외장 모니터" : name;
}

}  // namespace plumora::display
