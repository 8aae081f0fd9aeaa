/*
 * Builds the JSON views of the safe-save dialogs: the check before an edited waiting game is
 * saved, the progress of the save, and the alert when it stops. Each reads only the struct it is
 * handed, plus the roster for player names.
 */
#include "screens/operations/save_dialogs.h"

#include <algorithm>

#include "matching/history_stats.h"

namespace plumora::screens {
namespace {

using domain::Json;

// Names appear in slot order, joined by a middle dot. An id missing from the roster is shown as
// the raw id, so no slot disappears.
std::string chosenNames(const matching::SlotIds& ids,
                        const std::vector<domain::Participant>& roster) {
  std::string names;
  for (const auto& id : ids) {
    const auto* participant = matching::findParticipant(roster, id);
    if (!names.empty()) names += " · ";
    names += participant ? participant->name : id;
  }
  return names;
}

Json count(const char* label, int value) { return {{"label", label}, {"value", value}}; }

}  // namespace

Json presentSaveCheck(const app::SaveCheck& check, const app::EveningState& state) {
  const std::string court = std::to_string(check.courtNumber);
  const auto& conflicts = check.conflicts;
  return {{"courtNumber", court},
          {"kicker", "COURT " + court + " · SAVE CHECK"},
          {"place", court + "번 코트 " + std::to_string(check.queueNumber) + "번째 대진"},
          {"names", chosenNames(check.playerIds, state.roster)},
          {"counts", Json::array({count("이동할 직접 예약", conflicts.directReservations),
                                  count("보충할 자동 대진", conflicts.automaticQueueGames),
                                  count("그대로 둘 현재 경기", conflicts.currentGamesKept)})}};
}

Json presentSaveProgress(const app::SaveProgress& progress) {
  // The total is at least 1 so the division never divides by zero. The bar is at least 8 percent
  // so it stays visible: step 0 of 5 shows 8 and step 2 of 5 shows 40.
  const int total = std::max(1, progress.totalSteps);
  const int percent = std::max(8, progress.step * 100 / total);
  Json view = {{"kicker", "COURT " + std::to_string(progress.courtNumber) + " · SAFE SAVE"},
               {"label", progress.label},
               {"steps", std::to_string(progress.step) + "/" + std::to_string(total) +
                             "단계 · 다른 대진이 잘못 바뀌지 않도록 순서대로 처리합니다."},
               {"percent", percent}};
  if (progress.slow) {
    view["slowNote"] = "예약 충돌이 많아 조금 더 확인하고 있어요. 화면은 멈추지 않았습니다.";
  }
  return view;
}

// The back label depends on whether the editor is reset to the latest board; retry follows
// canRetry.
Json presentRecoveryAlert(const app::RecoveryAlert& alert) {
  return {{"title", alert.title},
          {"message", alert.message},
          {"detail", alert.detail},
          {"backLabel", alert.resetEditor ? "최신 대기판으로 돌아가기" : "편집으로 돌아가기"},
          {"retry", alert.canRetry}};
}

}  // namespace plumora::screens
