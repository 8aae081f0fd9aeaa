/*
 * Builds the placement statuses shown on the operator window, and turns a status into the strip's
 * JSON of mode name, mark and message.
 */
#include "display/placement_status.h"

namespace plumora::display {

namespace {

const char* placementModeName(PlacementStatus::Mode mode) {
  switch (mode) {
    case PlacementStatus::Mode::Checking: return "checking";
    case PlacementStatus::Mode::External: return "external";
    case PlacementStatus::Mode::Single: return "single";
    case PlacementStatus::Mode::Error: return "error";
  }
  // Reached only for a value outside the enum, which then reads as still checking.
  return "checking";
}

}  // namespace

PlacementStatus placedOnExternal(int monitorCount, std::string monitorName) {
  // The message is built before monitorName is moved into the status, because after the move the
  // name would no longer be usable.
  std::string message = monitorName + "에 참가자 화면을 전체화면으로 배치했습니다.";
  return {PlacementStatus::Mode::External, monitorCount, std::move(monitorName),
          std::move(message)};
}

PlacementStatus singleMonitor(int monitorCount, bool putBack) {
  return {PlacementStatus::Mode::Single, monitorCount, std::nullopt,
          putBack ? "외장 모니터 연결이 해제되어 참가자 화면을 일반 창으로 복구했습니다."
                  : "외장 모니터를 연결하면 참가자 화면이 자동으로 이동합니다."};
}

PlacementStatus placementFailed() {
  // Error statuses report zero monitors and no monitor name.
  return {PlacementStatus::Mode::Error, 0, std::nullopt,
          "모니터 상태를 확인하지 못했습니다. 다시 배치를 눌러 주세요."};
}

PlacementStatus placementStartFailed() {
  return {PlacementStatus::Mode::Error, 0, std::nullopt,
          "외장 모니터 자동 배치를 시작하지 못했습니다."};
}

domain::Json presentPlacementStrip(const PlacementStatus& status) {
  return {{"mode", placementModeName(status.mode)},
          {"mark", status.mode == PlacementStatus::Mode::External ? "●" : "○"},
          {"message", status.message}};
}

}  // namespace plumora::display
