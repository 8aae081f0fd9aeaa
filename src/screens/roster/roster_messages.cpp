/*
 * Words the outcome of each roster command as a sentence for the form's message line. The wording
 * depends on the refusal kind, the participant's shuttle status and whether the evening collects
 * shuttles.
 */
#include "screens/roster/roster_messages.h"

#include "domain/enums.h"

namespace plumora::screens {

using domain::ShuttleStatus;

std::string registrationRefusalMessage(app::RegistrationRefusal refusal) {
  switch (refusal) {
    case app::RegistrationRefusal::EmptyName: return "이름을 입력해 주세요.";
    case app::RegistrationRefusal::DuplicateName:
      return "같은 이름이 이미 있어요. 구분되는 이름을 입력해 주세요.";
  }
  // Reached only for a refusal value not listed above, which yields an empty message.
  return {};
}

std::string registeredMessage(const domain::Participant& participant, bool collectEvening) {
  const std::string& name = participant.name;
  // Evenings that don't collect shuttles get one wording, whatever the participant's shuttle
  // status.
  if (!collectEvening) return name + "님을 등록했어요. 경기 입장 시 개인 셔틀콕을 챙겨 주세요.";
  switch (participant.shuttleStatus) {
    case ShuttleStatus::Confirmed:
      // A confirmed registration quotes shuttleRequired, the amount owed, as the number handed in.
      return name + "님을 등록하고 셔틀콕 " + std::to_string(participant.shuttleRequired) +
             "개 제출을 확인했어요.";
    case ShuttleStatus::Exempt: return name + "님을 면제·별도 확인 상태로 등록했어요.";
    case ShuttleStatus::Pending:
      return name + "님을 등록했어요. 셔틀콕 제출은 나중에 확인해 주세요.";
  }
  // Reached only for a shuttle status not listed above, which yields an empty message.
  return {};
}

std::string suggestionLoadedMessage(const domain::SavedPlayerProfile& profile) {
  return profile.name + "님의 " + std::string(domain::storedForm(profile.gender)) + " · " +
         domain::gradeLabel(profile.grade) + " 정보를 불러왔어요.";
}

std::string savedProfilesAddedMessage(std::size_t count, bool collectEvening) {
  return std::to_string(count) + "명을 오늘 참가 명단에 추가했어요. " +
         (collectEvening ? "셔틀콕 제출은 명단에서 확인해 주세요."
                         : "개인 셔틀콕 사용 상태로 적용했어요.");
}

std::string contributionMessage(const domain::Participant& participant) {
  // An exempt participant gets the exemption wording instead of a submitted count.
  if (participant.shuttleStatus == ShuttleStatus::Exempt) {
    return participant.name + "님을 셔틀콕 면제·별도 확인 상태로 변경했어요.";
  }
  return participant.name + "님의 셔틀콕 제출 수량을 " +
         std::to_string(participant.shuttleSubmitted) + "개로 변경했어요.";
}

std::string statusMessage(const domain::Participant& participant) {
  return participant.name + "님의 상태를 '" + std::string(domain::label(participant.status)) +
         "'로 변경했어요.";
}

}  // namespace plumora::screens
