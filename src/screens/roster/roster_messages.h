/*
 * Declares the wording helpers for each roster command result, along with the fixed texts for an
 * empty selection, the two confirmation questions, the completed deletions and the return to the
 * board. The roster intents pass these to the session's message line, to its notice, or to the
 * confirm dialog.
 */
#pragma once

#include <string>

#include "app/roster_commands.h"

namespace plumora::screens {

// The roster form's message line, worded for each result of the roster's commands.

std::string registrationRefusalMessage(app::RegistrationRefusal refusal);
std::string registeredMessage(const domain::Participant& participant, bool collectEvening);
std::string suggestionLoadedMessage(const domain::SavedPlayerProfile& profile);
std::string savedProfilesAddedMessage(std::size_t count, bool collectEvening);
std::string contributionMessage(const domain::Participant& participant);
std::string statusMessage(const domain::Participant& participant);

inline constexpr const char* kNothingSelectedMessage =
    "오늘 명단에 추가할 저장 참가자를 선택해 주세요.";
inline constexpr const char* kAllProfilesDeletedMessage =
    "기억한 참가자 정보를 이 기기에서 모두 삭제했어요.";
inline constexpr const char* kRosterClearedMessage = "참가자 명단을 비웠어요.";
// Asked through the confirm dialog before every saved profile is deleted; the wording promises
// that today's roster is kept.
inline constexpr const char* kDeleteAllProfilesQuestion =
    "이 기기에 기억한 참가자 정보를 모두 삭제할까요? 오늘 참가 명단은 유지됩니다.";
inline constexpr const char* kClearRosterQuestion = "등록된 참가자를 모두 지울까요?";
inline constexpr const char* kBackToBoardNotice = "저장된 오늘의 경기 운영판으로 돌아왔어요.";

}  // namespace plumora::screens
