/*
 * Builds one editor candidate per participant in first-care order, joining each standing with
 * where they play now, how many direct games the queues hold for them, any fairness warning and
 * their choice-list text. Two lookup maps are built first, one from the current games and one from
 * the queues, then each standing is looked up in both. Candidates point into
 * derived.firstCareOrder, and a private index from id to position serves find.
 */
#include "screens/direct_editor/editor_candidates.h"

#include "domain/enums.h"
#include "domain/game_rules.h"

namespace plumora::screens {
namespace {

struct OnCourt {
  int court = 0;
  bool started = false;
};

// Only READY and PLAYING games count; emplace keeps the first entry, so a participant in two such
// games shows the first game's court.
std::unordered_map<std::string, OnCourt> playersOnCourt(const app::EveningState& state) {
  std::unordered_map<std::string, OnCourt> on;
  for (const auto& game : currentGamesOf(state)) {
    const auto phase = domain::courtPhase(game);
    if (phase != domain::CourtPhase::Ready && phase != domain::CourtPhase::Playing) continue;
    for (const auto& id : domain::playerIdsOf(game)) {
      on.emplace(id, OnCourt{game.courtNumber, phase == domain::CourtPhase::Playing});
    }
  }
  return on;
}

std::unordered_map<std::string, int> directGameCounts(const domain::CourtQueues& queues) {
  std::unordered_map<std::string, int> counts;
  for (const auto& [court, queue] : queues) {
    for (const auto& game : queue) {
      // Counts manual games only: a participant in two manual games across any queues gets 2.
      if (!game.isManual()) continue;
      for (const auto& id : domain::playerIdsOf(game)) ++counts[id];
    }
  }
  return counts;
}

std::string optionLabel(const EditorCandidate& candidate) {
  const auto& player = candidate.player();
  std::string label = candidate.availableNow ? "[가능]" : "[예약]";
  label += " " + player.name + " · " + std::string(domain::storedForm(player.gender)) + " · " +
           domain::gradeLabel(player.grade);
  if (candidate.directGames > 0) label += " · 직접예약 " + std::to_string(candidate.directGames);
  return label;
}

}  // namespace

// The pointer stays valid only while ordered is left unchanged.
const EditorCandidate* EditorCandidates::find(const std::string& participantId) const {
  const auto found = index_.find(participantId);
  return found == index_.end() ? nullptr : &ordered[found->second];
}

EditorCandidates editorCandidates(const app::EveningState& state, const EveningDerived& derived) {
  const auto onCourt = playersOnCourt(state);
  const auto direct = directGameCounts(state.queues);
  const int least = matching::minimumLoad(derived.standings);
  EditorCandidates candidates;
  candidates.ordered.reserve(derived.firstCareOrder.size());
  // ordered is reserved to full size up front, and index_ stores positions rather than pointers.
  for (const auto& standing : derived.firstCareOrder) {
    EditorCandidate candidate;
    candidate.standing = &standing;
    const auto& id = standing.player.id;
    if (const auto found = onCourt.find(id); found != onCourt.end()) {
      candidate.onCourt = found->second.court;
      candidate.playStarted = found->second.started;
    }
    if (const auto found = direct.find(id); found != direct.end()) {
      candidate.directGames = found->second;
    }
    candidate.warning = matching::fairnessWarning(standing, least);
    // An Available player in a READY game is not available now and is labelled as reserved.
    candidate.availableNow =
        standing.player.status == domain::ParticipantStatus::Available && !candidate.onCourt;
    if (candidate.availableNow) ++candidates.immediatelyAvailable;
    candidate.optionLabel = optionLabel(candidate);
    // Recorded before push_back, so the size is the new element's position.
    candidates.index_.emplace(id, candidates.ordered.size());
    candidates.ordered.push_back(std::move(candidate));
  }
  return candidates;
}

}  // namespace plumora::screens
