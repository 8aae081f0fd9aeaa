// One full render of the participant board: the presenter and every region's template
// (each court card is a region of its own), for 20 courts, each with a game being played
// and three waiting games.
#include <benchmark/benchmark.h>

#include <string>

#include "display/participant_board_view.h"
#include "render/template_set.h"
#include "support/players.h"

namespace {

using namespace plumora;

constexpr domain::Millis kNow = 1'700'000'000'000;

domain::CourtMatch gameOn(int court, int serial, domain::MatchStatus status) {
  // An id such as "3-2" (court 3, serial 2) names the game and its four players, so no player
  // appears in two games.
  const std::string id = std::to_string(court) + "-" + std::to_string(serial);
  domain::CourtMatch g =
      testing::game("g" + id, court, {testing::man("a" + id), testing::woman("b" + id)},
                    {testing::man("c" + id), testing::woman("d" + id)});
  g.status = status;
  return g;
}

display::DisplayState fullBoard() {
  display::DisplayState state;
  for (int court = 1; court <= 20; ++court) {
    state.courtNumbers.push_back(court);
    domain::CourtMatch playing = gameOn(court, 0, domain::MatchStatus::Playing);
    // Court n started 61 s × n ago, so every card shows a different elapsed time. Court 20 shows 1
    // 220 s.
    playing.startedAt = kNow - 61'000 * court;
    state.matches.push_back(display::shownGame(playing));
    for (int waiting = 1; waiting <= 3; ++waiting) {
      state.queues[court].push_back(
          display::shownGame(gameOn(court, waiting, domain::MatchStatus::Waiting)));
    }
  }
  return state;
}

void BM_ParticipantBoardRender(benchmark::State& run) {
  const display::DisplayState state = fullBoard();
  const render::TemplateSet& templates = render::builtInTemplates();
  display::BoardStatus status;
  status.lastReflected = kNow;
  // The byte total is kept and passed to DoNotOptimize, so the rendered strings cannot be dropped
  // as unused.
  std::size_t bytes = 0;
  for (auto _ : run) {
    const domain::Json view = display::presentParticipantBoard(state, status, kNow);
    // The five page regions are rendered by the templates named participant_<region>, each from
    // the view's field of the same name.
    for (const char* region : {"top", "hero", "main", "guide", "foot"}) {
      bytes += templates.render("participant_" + std::string(region), view[region]).size();
    }
    // Each court card takes two renders, its card and its elapsed time. With 20 courts that is 40
    // renders on top of the five regions.
    for (const domain::Json& card : view["main"]["grid"]["courts"]) {
      bytes += templates.render("court_card", card).size();
      bytes += templates.render("court_elapsed", card).size();
    }
  }
  benchmark::DoNotOptimize(bytes);
  run.SetLabel("20 courts, 3 waiting games each");
}
BENCHMARK(BM_ParticipantBoardRender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
