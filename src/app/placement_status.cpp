/*
 * Builds the status for a placement that could not start, and the JSON strip the operator window
 * shows for any status.
 */
#include "app/placement_status.h"

namespace plumora::app {

namespace {

const char* modeName(PlacementStatus::Mode mode) {
  switch (mode) {
    case PlacementStatus::Mode::Checking: return "checking";
    case PlacementStatus::Mode::External: return "external";
    case PlacementStatus::Mode::Single: return "single";
    case PlacementStatus::Mode::Error: return "error";
  }
  // A value outside the enum falls back to checking.
  return "checking";
}

}  // namespace

PlacementStatus placementStartFailed() {
  return {PlacementStatus::Mode::Error, 0, std::nullopt,
          "외장 모니터 자동 배치를 시작하지 못했습니다."};
}

domain::Json presentPlacementStrip(const PlacementStatus& status) {
  return {{"mode", modeName(status.mode)},
          {"mark", status.mode == PlacementStatus::Mode::External ? "●" : "○"},
          {"message", status.message}};
}

}  // namespace plumora::app
