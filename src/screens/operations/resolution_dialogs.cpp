/*
 * Turns the app layer's queue-resolution prompt and replacement review into JSON views for the
 * board's dialogs. presentQueueResolution gathers one reason per blocked player from the block
 * report and at most one game-level reason, for vacancies or an unfinished adjustment. It adds an
 * impact sentence, the buttons and, when a ready game may go first, that game's route.
 * presentReplacementReview narrows the first-care order to the players who may be offered, then
 * builds one choice list per slot, each marked kept, recommended or changed. Both only read the
 * evening state.
 */
#include "screens/operations/resolution_dialogs.h"

#include <algorithm>

#include "board/board_facts.h"
#include "domain/enums.h"
#include "domain/game_rules.h"
#include "matching/history_stats.h"

namespace plumora::screens {
namespace {

using app::ResolutionKind;
using board::BlockCauseKind;
using domain::Json;

std::string number(int n) { return std::to_string(n); }

// Each block cause becomes a badge, a reason and guidance. The court text is blank when the cause
// carries no court number, and Missing falls through to the roster-lookup message after the
// switch.
Json causeView(const board::BlockCause& cause) {
  const std::string court = cause.courtNumber ? number(*cause.courtNumber) : std::string();
  switch (cause.kind) {
    case BlockCauseKind::CourtPlaying:
      return {{"badge", "경기 중"},
              {"reason", court + "번 코트에서 경기 중"},
              {"guidance", "해당 경기가 종료되면 이 대진에 참가할 수 있어요."}};
    case BlockCauseKind::CourtReady:
      return {{"badge", "배정 중"},
              {"reason", court + "번 코트 READY 대진에 배정됨"},
              {"guidance", "해당 코트의 대진을 먼저 진행하거나 배정을 변경하면 참가할 수 있어요."}};
    // Only this case drops the court prefix when no court is known, leaving just the reservation
    // text.
    case BlockCauseKind::ManualReservation:
      return {{"badge", "직접예약"},
              {"reason", (court.empty() ? "" : court + "번 코트 ") + "첫 직접 대진에 예약됨"},
              {"guidance", "직접 대진 예약이 활성화된 동안 자동 대진에는 배정하지 않아요."}};
    case BlockCauseKind::Resting:
      return {{"badge", "휴식"},
              {"reason", "잠시 휴식 상태"},
              {"guidance", "참가자 상태를 대기 가능으로 변경하면 이 대진에 참가할 수 있어요."}};
    case BlockCauseKind::Left:
      return {{"badge", "귀가"},
              {"reason", "오늘 참가 상태가 귀가로 설정됨"},
              {"guidance", "다시 참가한다면 상태를 대기 가능으로 변경해 주세요."}};
    case BlockCauseKind::Missing: break;
  }
  return {{"badge", "정보 확인"},
          {"reason", "오늘 참가자 명단에서 정보를 찾을 수 없음"},
          {"guidance", "대기게임을 다시 편집해 현재 참가자로 지정해 주세요."}};
}

// Gender in its stored form and the grade label, joined by a middle dot; teamView reuses it for
// each player of a fallback game.
std::string profileOf(const domain::Participant& participant) {
  return std::string(domain::storedForm(participant.gender)) + " · " +
         domain::gradeLabel(participant.grade);
}

// A player absent from the roster still gets an entry with placeholder name and profile text, so
// every blocked player in the report shows up.
Json reasonView(const board::PlayerBlock& block, const std::vector<domain::Participant>& roster) {
  const auto* participant = matching::findParticipant(roster, block.playerId);
  Json causes = Json::array();
  for (const auto& cause : block.causes) causes.push_back(causeView(cause));
  return {{"name", participant ? participant->name : "정보를 찾을 수 없는 참가자"},
          {"profile", participant ? profileOf(*participant) : "참가자 정보 확인 필요"},
          {"causes", std::move(causes)}};
}

// A reason about the game itself rather than a player, shaped like a player's entry with a single
// cause so the template can render both alike.
Json gameReason(const char* profile, const char* badge, std::string reason, const char* guidance) {
  return {
      {"name", "현재 대진"},
      {"profile", profile},
      {"causes", Json::array({{{"badge", badge}, {"reason", reason}, {"guidance", guidance}}})}};
}

Json reasonsView(const board::BlockReport& report, const std::vector<domain::Participant>& roster) {
  Json reasons = Json::array();
  for (const auto& block : report.playerBlocks) reasons.push_back(reasonView(block, roster));
  // Vacancies win over the adjustment flag. With 2 empty places and an unfinished adjustment, only
  // the vacancy reason is added, with the count 2.
  if (report.vacancyCount > 0) {
    reasons.push_back(gameReason("선수 구성 확인 필요", "공석",
                                 number(report.vacancyCount) + "명의 빈자리가 있음",
                                 "추천 선수를 받거나 대기게임 수정에서 직접 채울 수 있어요."));
  } else if (report.adjustmentNeeded) {
    reasons.push_back(gameReason("자동 보충 확인 필요", "조정",
                                 "이 대진의 자동 조정이 완료되지 않음",
                                 "운영 조정함에서 추천을 다시 적용하거나 직접 수정해 주세요."));
  }
  return reasons;
}

Json teamView(const std::vector<domain::PlayerRef>& team) {
  Json players = Json::array();
  for (const auto& player : team) {
    players.push_back({{"name", player.name}, {"profile", profileOf(player)}});
  }
  return players;
}

// The route runs from the source court and queue number to this court's READY slot. A fallback
// from court 3, queue 2 onto court 1 reads "3번 코트 대기 2번 → 1번 코트 READY".
Json fallbackView(const board::ReadyFallback& fallback, int courtNumber) {
  const bool sameCourt = fallback.mode == board::FallbackMode::SameCourtBypass;
  return {{"mode", sameCourt ? "같은 코트 임시 선행" : "다른 코트에서 이동"},
          {"typeLabel", domain::gameTypeLabel(fallback.game.gameType)},
          {"teamA", teamView(fallback.game.teamA)},
          {"teamB", teamView(fallback.game.teamB)},
          {"route", number(fallback.sourceCourtNumber) + "번 코트 대기 " +
                        number(fallback.sourceQueueNumber) + "번 → " + number(courtNumber) +
                        "번 코트 READY"}};
}

// ReplaceAutomatic picks one of two texts by whether a fallback exists. BypassDirect names the
// source court for a cross-court move and the queue number otherwise. WaitDirect uses the text
// after the switch.
std::string impactLine(const app::QueueResolutionPrompt& prompt) {
  const auto& fallback = prompt.fallback;
  switch (prompt.kind) {
    case ResolutionKind::ReplaceAutomatic:
      return fallback ? "현재 자동 대진은 그대로 기다리게 두고, 준비된 추천 자동게임을 먼저 "
                        "올리거나 기존처럼 선수를 교체할 수 있어요."
                      : "현재 자동 대진은 READY로 올릴 수 없으며, 추천을 확인하기 전까지 원래 "
                        "대진은 변경되지 않아요.";
    case ResolutionKind::BypassDirect:
      if (fallback && fallback->mode == board::FallbackMode::CrossCourtMove) {
        return "직접 대진의 네 명과 첫 순번은 유지하고, " + number(fallback->sourceCourtNumber) +
               "번 코트의 준비된 자동게임만 가져올 수 있어요.";
      }
      return "직접 대진의 네 명과 첫 순번은 유지하고, 준비된 " +
             number(fallback ? fallback->sourceQueueNumber : 0) +
             "번째 자동 대기게임만 먼저 올릴 수 있어요.";
    case ResolutionKind::WaitDirect: break;
  }
  return "직접 대진의 네 명과 첫 순번은 유지했으며, 지금 먼저 올릴 수 있는 자동 대기게임도 "
         "없어요.";
}

Json button(const char* action, std::string label, bool primary) {
  return {{"action", action}, {"label", std::move(label)}, {"primary", primary}};
}

// The keep button is always pushed first and takes autofocus, so initial focus lands on the choice
// that changes nothing.
Json promptButtons(const app::QueueResolutionPrompt& prompt) {
  const bool replace = prompt.kind == ResolutionKind::ReplaceAutomatic;
  const std::string keepLabel = replace ? "대진 그대로 두기" : "직접 대진 기다리기";
  Json buttons = Json::array({button("resolution-keep", keepLabel, false)});
  // The button that computes shows the work while it runs.
  const auto review = [&](const char* label) {
    // While the prompt is busy the label switches to the computing text. The review button is
    // primary only when there is no fallback; beside a fallback, the fallback button is primary
    // instead.
    return button("resolution-review", prompt.busy ? "추천 계산 중…" : label, !prompt.fallback);
  };
  // ReplaceAutomatic with a fallback offers review and fallback, and without one only review.
  // BypassDirect adds only the fallback button, and WaitDirect keeps the lone keep button.
  if (replace && prompt.fallback) {
    buttons.push_back(review("선수 교체 검토"));
    buttons.push_back(button("resolution-fallback", "추천 자동게임 먼저 올리기", true));
  } else if (replace) {
    buttons.push_back(review("다른 선수 추천받기"));
  } else if (prompt.kind == ResolutionKind::BypassDirect) {
    buttons.push_back(button("resolution-fallback", "준비된 자동게임 먼저 올리기", true));
  }
  buttons.front()["autofocus"] = true;
  return buttons;
}

// Who may stand in a place of the review: the four chosen, and everyone free to go on
// court now (available, not on a court, not reserved), in the first-care order.
bool offeredInReview(const matching::ParticipantStanding& standing,
                     const app::ReplacementReview& review, const app::EveningState& state,
                     const std::set<std::string>& reserved) {
  const auto& id = standing.player.id;
  const auto& draft = review.draftPlayerIds;
  // Players already in the draft are always offered, whatever their status, so each slot's current
  // choice can appear selected.
  if (std::find(draft.begin(), draft.end(), id) != draft.end()) return true;
  if (standing.player.status != domain::ParticipantStatus::Available || reserved.count(id) > 0) {
    return false;
  }
  // A current game excludes a player only when it is READY or playing and holds that player.
  const auto& current = currentGamesOf(state);
  return std::none_of(current.begin(), current.end(), [&](const domain::CourtMatch& game) {
    return board::isReadyOrPlaying(game) && matching::holdsPlayer(game, id);
  });
}

// Name, gender, grade, completed and queued game counts, and wait minutes, joined by middle dots.
std::string optionLabel(const matching::ParticipantStanding& standing) {
  const auto& player = standing.player;
  return player.name + " · " + std::string(domain::storedForm(player.gender)) + " · " +
         domain::gradeLabel(player.grade) + " · 완료 " + number(standing.completed) + " · 예정 " +
         number(standing.queued) + " · 대기 " + number(standing.stats.waitMinutes) + "분";
}

// The order of comparisons matters. A choice equal to the original is marked kept even when the
// recommendation names the same player; otherwise it is marked recommended or a direct change.
std::string slotMark(const app::ReplacementReview& review, std::size_t slot) {
  const auto& chosen = review.draftPlayerIds[slot];
  if (chosen == review.originalPlayerIds[slot]) return "유지";
  return chosen == review.recommendedPlayerIds[slot] ? "추천" : "직접 변경";
}

}  // namespace

// Picks the sentence by which counts are non-zero. With no blocked players and no vacancies, it
// asks for a one-time check of the lineup.
std::string blockSummary(const board::BlockReport& report) {
  const auto blocked = static_cast<int>(report.playerBlocks.size());
  const int vacancies = report.vacancyCount;
  if (blocked > 0 && vacancies > 0) {
    return "현재 준비되지 않은 참가자 " + number(blocked) + "명과 빈자리 " + number(vacancies) +
           "개가 있어요";
  }
  if (blocked > 0) return "현재 준비되지 않은 참가자가 " + number(blocked) + "명 있어요";
  if (vacancies > 0) return "현재 대진에 빈자리가 " + number(vacancies) + "개 있어요";
  return "현재 대진 구성을 한 번 확인해야 해요";
}

Json presentQueueResolution(const app::QueueResolutionPrompt& prompt,
                            const app::EveningState& state) {
  const bool replace = prompt.kind == ResolutionKind::ReplaceAutomatic;
  Json view = {{"courtNumber", number(prompt.courtNumber)},
               {"icon", replace ? "↻" : "↪"},
               {"kicker", "COURT " + number(prompt.courtNumber) + " · QUEUE CHECK"},
               {"title", replace ? "아직 다음 대진을 올릴 수 없어요"
                                 : "아직 다음 직접 대진을 올릴 수 없어요"},
               {"summary", blockSummary(prompt.blockReport)},
               {"reasons", reasonsView(prompt.blockReport, state.roster)},
               {"impact", impactLine(prompt)},
               {"buttons", promptButtons(prompt)},
               {"busy", prompt.busy}};
  // The fallback game is shown for ReplaceAutomatic and BypassDirect only, never for WaitDirect
  // even when one is attached.
  if (prompt.fallback && prompt.kind != ResolutionKind::WaitDirect) {
    view["fallback"] = fallbackView(*prompt.fallback, prompt.courtNumber);
  }
  return view;
}

Json presentReplacementReview(const app::ReplacementReview& review, const app::EveningState& state,
                              const EveningDerived& derived) {
  // The reserved ids are gathered once and shared by every candidate check.
  const auto reserved = domain::activeReservationIds(state.queues);
  std::vector<const matching::ParticipantStanding*> offered;
  // offered keeps the first-care order and points into derived.firstCareOrder, so those pointers
  // are valid only while derived is unchanged during this call.
  for (const auto& standing : derived.firstCareOrder) {
    if (offeredInReview(standing, review, state, reserved)) offered.push_back(&standing);
  }
  Json slots = Json::array();
  for (std::size_t slot = 0; slot < matching::kSlots; ++slot) {
    const auto& chosen = review.draftPlayerIds[slot];
    Json options = Json::array();
    for (const auto* standing : offered) {
      const auto& id = standing->player.id;
      const auto& draft = review.draftPlayerIds;
      // A player chosen in another slot is listed but disabled here, so one player cannot fill two
      // slots; the slot's own choice stays enabled and selected.
      const bool elsewhere =
          id != chosen && std::find(draft.begin(), draft.end(), id) != draft.end();
      options.push_back({{"value", id},
                         {"label", optionLabel(*standing)},
                         {"selected", id == chosen},
                         {"disabled", elsewhere}});
    }
    // Slots 0 and 1 belong to TEAM A and the rest to TEAM B, numbered by slot parity: slot 2 reads
    // TEAM B · 1 and slot 3 reads TEAM B · 2. A blank chosen id marks the slot empty.
    const std::string team = slot < 2 ? "TEAM A" : "TEAM B";
    slots.push_back({{"slot", slot},
                     {"label", team + " · " + number(static_cast<int>(slot % 2) + 1)},
                     {"mark", slotMark(review, slot)},
                     {"empty", chosen.empty()},
                     {"options", std::move(options)}});
  }
  const std::string court = number(review.courtNumber);
  Json view = {{"courtNumber", court},
               {"kicker", "COURT " + court + " · FAIR RECOMMENDATION"},
               {"title", court + "번 코트 추천 대진"},
               {"slots", std::move(slots)}};
  // The error key is present only when the review carries an error.
  if (review.error) view["error"] = *review.error;
  return view;
}

}  // namespace plumora::screens
