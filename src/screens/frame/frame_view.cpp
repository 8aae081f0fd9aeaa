/*
 * Turns the evening state and its derived values into the JSON that the frame's templates render:
 * the sidebar's first-care list and roster, the top bar with its shuttle and court chips, the
 * alert, the undo notice, the rounds options and the backup chip. Each present function builds its
 * object from its arguments alone. The sidebar and top-bar builders are called by FrameScreen, and
 * presentRounds by the dashboard.
 */
#include "screens/frame/frame_view.h"

#include "app/matching_state.h"
#include "domain/enums.h"
#include "domain/number_list.h"
#include "domain/text.h"
#include "screens/korean_dates.h"

namespace plumora::screens {
namespace {

using domain::Json;
using domain::ParticipantStatus;

// The top bar shows only the last ten characters of the session id.
constexpr std::size_t kSessionTailLength = 10;

// Resting and left participants get their status look; only available ones get their gender's
// colour.
std::string_view dotLook(const domain::Participant& participant) {
  switch (participant.status) {
    case ParticipantStatus::Resting: return "resting";
    case ParticipantStatus::Left: return "left";
    case ParticipantStatus::Available: break;
  }
  return domain::genderColour(participant.gender);
}

// Counts characters rather than bytes so multibyte text is not split. For "ABCDEFGHIJKL" and a
// count of 10, the head is "AB", 2 bytes, so the result is "CDEFGHIJKL". Text of `count`
// characters or fewer comes back whole.
std::string tail(const std::string& text, std::size_t count) {
  const auto characters = domain::characterCount(text);
  if (characters <= count) return text;
  const std::string head = domain::firstCharacters(text, characters - count);
  return text.substr(head.size());
}

// Returns null for an empty roster, so the top bar gets no chip. Personal-shuttle mode replaces
// the figures. Otherwise, with required 12, submitted 9 and shortage 3, the text reads "콕 부족 3"
// with the "shortage" look; a shortage of 0 or less reads "콕 준비 완료".
Json shuttleChip(const app::EveningState& state, const EveningDerived& derived) {
  if (state.roster.empty()) return nullptr;
  const bool personal =
      state.courtSettings && state.courtSettings->shuttleMode == domain::ShuttleMode::Personal;
  if (personal) {
    return {{"look", "personal"},
            {"text", "개인 콕 사용"},
            {"tooltip", "오늘은 개인 콕 사용일이에요. 참가자별 제출 수량은 걷지 않습니다."}};
  }
  const auto& figures = derived.shuttle;
  const bool short_ = figures.shortage > 0;
  return {{"look", short_ ? "shortage" : "ready"},
          {"text", short_ ? "콕 부족 " + std::to_string(figures.shortage) : "콕 준비 완료"},
          {"tooltip", "셔틀콕 필요 " + std::to_string(figures.required) + "개 · 제출 " +
                          std::to_string(figures.submitted) + "개 · 부족 " +
                          std::to_string(figures.shortage) + "개"}};
}

}  // namespace

// With completed 2, waitMinutes 15 and queued 1, the line is "2경기 · 15분 대기 · 예정 1"; with queued 0,
// the last part is left out.
std::string careLine(const matching::ParticipantStanding& standing) {
  std::string line = std::to_string(standing.completed) + "경기 · " +
                     std::to_string(standing.stats.waitMinutes) + "분 대기";
  if (standing.queued > 0) line += " · 예정 " + std::to_string(standing.queued);
  return line;
}

// Ranks count from 1 in list order, and only the first row gets the shuttlecock mark. "empty" lets
// the template show its empty state.
Json presentFirstCare(const EveningDerived& derived) {
  Json care = Json::array();
  int rank = 0;
  for (const auto& standing : derived.firstCareList) {
    ++rank;
    care.push_back({{"rank", std::to_string(rank)},
                    {"name", standing.player.name},
                    {"line", careLine(standing)},
                    {"mark", rank == 1 ? "🏸" : "·"}});
  }
  const bool empty = care.empty();
  return {{"empty", empty}, {"rows", std::move(care)}};
}

Json presentRosterOverview(const app::EveningState& state) {
  Json roster = Json::array();
  for (const auto& participant : state.roster) {
    roster.push_back({{"name", participant.name},
                      {"detail", std::string(domain::storedForm(participant.gender)) + " · " +
                                     domain::gradeLabel(participant.grade)},
                      {"status", domain::label(participant.status)},
                      {"dot", dotLook(participant)}});
  }
  const bool empty = roster.empty();
  // The count is the roster's size with "명" appended, for example "7명".
  return {{"count", std::to_string(state.roster.size()) + "명"},
          {"empty", empty},
          {"rows", std::move(roster)}};
}

Json presentTopBar(const app::EveningState& state, const EveningDerived& derived, bool fullscreen) {
  // Without court settings the session id is empty; the links are still built, with an empty
  // sessionId.
  const std::string sessionId = state.courtSettings ? state.courtSettings->sessionId : "";
  const std::string query = "?sessionId=" + sessionId + "&mode=offline";
  Json top = {{"session", tail(sessionId, kSessionTailLength)},
              {"shuttle", shuttleChip(state, derived)},
              {"fullscreen", presentFullscreenToggle(fullscreen)},
              {"displayHref", "/display" + query},
              {"simulationHref", "/simulation" + query},
              {"statisticsHref", "/statistics" + query},
              {"raffleDisabled", state.roster.empty()},
              {"liveTooltip", "오늘의 게임 · " + koreanMonthDay(derived.now)}};
  // The court chip appears only when court settings exist, for example "코트 3개 · " followed by the
  // joined court numbers and "번".
  if (state.courtSettings) {
    top["courts"] = {{"text", "코트 " + std::to_string(state.courtSettings->count) + "개 · " +
                                  domain::joinedNumbers(state.courtSettings->numbers) + "번"}};
  }
  return top;
}

Json presentFullscreenToggle(bool fullscreen) {
  return {{"pressed", fullscreen},
          {"icon", fullscreen ? "↙" : "⛶"},
          {"label", fullscreen ? "전체화면 종료" : "전체화면"}};
}

Json presentAlert(const std::optional<app::OperationAlert>& alert) {
  if (!alert) return nullptr;
  Json view = {{"title", alert->title}, {"message", alert->message}};
  // The detail is added only when the alert carries one, so templates can test for its presence.
  if (alert->detail) view["detail"] = *alert->detail;
  return view;
}

Json presentUndoNotice(const std::optional<app::UndoSnapshot>& undo) {
  if (!undo) return nullptr;
  return {{"label", undo->label}};
}

Json presentRounds(int rounds) {
  Json options = Json::array();
  // One option per rounds count, from kFewestWaitingRounds to kMostWaitingRounds inclusive; a
  // `rounds` outside that range leaves no option selected.
  for (int n = app::kFewestWaitingRounds; n <= app::kMostWaitingRounds; ++n) {
    options.push_back({{"value", std::to_string(n)},
                       {"label", app::waitingRoundsLabel(n)},
                       {"selected", n == rounds}});
  }
  return options;
}

Json presentBackupChip(app::BackupState state, std::int64_t shownRevision) {
  return {{"state", app::backupStateClass(state)},
          {"text", app::backupChipText(state, shownRevision)}};
}

}  // namespace plumora::screens
