#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/evening_state.h"
#include "matching/standings.h"
#include "screens/evening_derived.h"

namespace plumora::screens {

// One participant as the direct-game editor lists them.
struct EditorCandidate {
  const matching::ParticipantStanding* standing = nullptr;
  // The court of the READY or PLAYING game that holds the participant.
  std::optional<int> onCourt;
  bool playStarted = false;
  // Direct games over all queues that hold the participant.
  int directGames = 0;
  std::optional<std::string> warning;
  // `available` and not on court.
  bool availableNow = false;
  // What the slots' choice lists call the participant.
  std::string optionLabel;

  const domain::Participant& player() const { return standing->player; }
};

// Every participant in the first-care order with what the editor shows of them.
// Points into the derived values it was made from.
struct EditorCandidates {
  std::vector<EditorCandidate> ordered;
  int immediatelyAvailable = 0;

  const EditorCandidate* find(const std::string& participantId) const;

 private:
  friend EditorCandidates editorCandidates(const app::EveningState&, const EveningDerived&);
  std::unordered_map<std::string, std::size_t> index_;
};

EditorCandidates editorCandidates(const app::EveningState& state, const EveningDerived& derived);

}  // namespace plumora::screens
