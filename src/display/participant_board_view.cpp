/*
 * Builds the JSON view of the participant status board from the stored evening and the board's own
 * status. The top-level presenter calls one helper per region. The court lookups return pointers
 * into the DisplayState, null when a court has no current game or no queue, so the state must
 * outlive the call. Each court-dependent region handles an empty court list itself: the hero and
 * guide report nothing shown, and the main area swaps the grid for the refresh prompt.
 */
#include "display/participant_board_view.h"

#include <algorithm>

#include "display/board_layout.h"
#include "display/court_card_view.h"
#include "domain/time_format.h"

namespace plumora::display {

using domain::Json;

namespace {

const ShownGame* currentGameOf(const DisplayState& state, int court) {
  const auto found =
      std::find_if(state.matches.begin(), state.matches.end(),
                   [court](const ShownGame& game) { return game.courtNumber == court; });
  // When several games share a court, the first one listed wins.
  return found == state.matches.end() ? nullptr : &*found;
}

const std::vector<ShownGame>* queueOf(const DisplayState& state, int court) {
  const auto found = state.queues.find(court);
  return found == state.queues.end() ? nullptr : &found->second;
}

Json topBar(const BoardStatus& status, domain::Millis now) {
  return {{"clock", domain::formatClockSeconds(now)},
          {"fullscreen", status.fullscreen},
          {"fullscreenLabel", status.fullscreen ? "전체화면 종료" : "전체화면"}};
}

Json hero(const DisplayState& state) {
  if (state.courtNumbers.empty()) return {{"hasCourts", false}};
  std::size_t playing = 0;
  std::size_t waiting = 0;
  for (const int court : state.courtNumbers) {
    if (courtIsPlaying(currentGameOf(state, court))) ++playing;
    if (const auto* queue = queueOf(state, court)) waiting += queue->size();
  }
  // Every court not counted as playing is ready, so 5 courts with 2 playing show 3 ready; waiting
  // counts queued games over all courts.
  return {{"hasCourts", true},
          {"playing", playing},
          {"ready", state.courtNumbers.size() - playing},
          {"waiting", waiting}};
}

Json noCourts(const BoardStatus& status) {
  return {{"refreshing", status.refreshing},
          {"refreshLabel", status.refreshing ? "코트 상태 확인 중..." : "코트 상태 다시 확인"}};
}

Json courtGrid(const DisplayState& state, const BoardStatus& status, domain::Millis now) {
  const BoardLayout layout = boardLayout(state.courtNumbers.size());
  Json cards = Json::array();
  for (const int court : state.courtNumbers) {
    // Cards follow the order of courtNumbers; the highlight test is false when no court is
    // highlighted.
    cards.push_back(presentCourtCard({court, currentGameOf(state, court), queueOf(state, court),
                                      status.highlightedCourt == court},
                                     now));
  }
  Json grid = Json::object();
  grid["columns"] = layout.columns;
  // Rows round up: 7 cards in 3 columns give 3 rows.
  grid["rows"] = (cards.size() + layout.columns - 1) / layout.columns;
  grid["density"] = densityName(layout.density);
  grid["courts"] = std::move(cards);
  return grid;
}

Json mainArea(const DisplayState& state, const BoardStatus& status, domain::Millis now) {
  Json area = Json::object();
  if (state.courtNumbers.empty()) {
    area["noCourts"] = noCourts(status);
  } else {
    area["grid"] = courtGrid(state, status, now);
  }
  return area;
}

Json shuttleGuide(const DisplayState& state) {
  if (state.courtNumbers.empty()) return {{"shown", false}};
  const bool personal = state.shuttleMode == domain::ShuttleMode::Personal;
  return {{"shown", true},
          {"mode", personal ? "personal" : "collect"},
          {"message", personal ? "오늘은 개인 셔틀콕을 꼭 들고 코트에 들어가요!"
                               : "오늘은 모아둔 셔틀콕을 챙겨 코트에 들어가요!"}};
}

}  // namespace

Json presentParticipantBoard(const DisplayState& state, const BoardStatus& status,
                             domain::Millis now) {
  Json board = Json::object();
  board["top"] = topBar(status, now);
  board["hero"] = hero(state);
  board["main"] = mainArea(state, status, now);
  board["guide"] = shuttleGuide(state);
  board["foot"] = Json{{"lastReflected", domain::formatClockSeconds(status.lastReflected)}};
  return board;
}

}  // namespace plumora::display
