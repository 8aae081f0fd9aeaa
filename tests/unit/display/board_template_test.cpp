/*
 * Renders the built-in participant board templates with views from `presentParticipantBoard` and
 * searches the HTML. The checks look for text, attribute and `<code>` escaping of names that came
 * from storage. They also confirm that every region renders for an empty and a full state, and
 * that an unknown region name raises `RenderError`. Markup is never inspected beyond substring
 * searches.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "display/participant_board_view.h"
#include "display/placement_status.h"
#include "render/template_set.h"

namespace plumora::display {
namespace {

using domain::Json;
using testing::kNow;

// A name that would run script if inserted as raw HTML; the tests expect it only in escaped form.
constexpr const char* kHostileName = "<img src=x onerror=alert(1)>";

std::string renderRegion(const char* name, const Json& view) {
  return render::builtInTemplates().render(name, view);
}

// The grid and every court card region, as the board sends them.
std::string gridHtml(const Json& main) {
  // Each court card is rendered on its own, along with its elapsed-time region, then appended
  // after the main region.
  std::string html = renderRegion("participant_main", main);
  for (const Json& card : main["grid"]["courts"]) {
    html += renderRegion("court_card", card) + renderRegion("court_elapsed", card);
  }
  return html;
}

TEST(BoardTemplates, NamesFromStorageReachThePageAsText) {
  auto state = testing::courts({1, 2});
  display::ShownGame game = testing::readyGame(1);
  game.teamA[0].name = kHostileName;
  // Both quote kinds plus an ampersand, for checking attribute-safe escaping.
  game.teamB[1].name = "\"quoted\" & 'single'";
  state.matches = {game};
  display::ShownGame later = game;
  later.status = domain::MatchStatus::Waiting;
  // Two waiting copies on court 2 put the names into the queued-game parts of the cards as well.
  state.queues[2] = {later, later};

  const std::string html = gridHtml(presentParticipantBoard(state, {}, kNow)["main"]);
  EXPECT_EQ(html.find("<img src=x"), std::string::npos);
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  // In attributes (tooltips) too.
  EXPECT_NE(html.find("title=\"&lt;img src=x onerror=alert(1)&gt; · 남 · C조\""),
            std::string::npos);
  EXPECT_NE(html.find("&quot;quoted&quot; &amp; &apos;single&apos;"), std::string::npos);
  // No raw double quote may remain, since one would end an attribute early.
  EXPECT_EQ(html.find("\"quoted\""), std::string::npos);
}

TEST(BoardTemplates, MonitorNamesInThePlacementStripAreText) {
  const std::string html = renderRegion(
      "operator_strip", display::presentPlacementStrip(display::placedOnExternal(2, kHostileName)));
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("desktop-display-status-external"), std::string::npos);
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;에 참가자 화면을"), std::string::npos);
}

TEST(BoardTemplates, GuardMessageIsText) {
  const std::string html = renderRegion("root_guard", {{"message", kHostileName}});
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("<code>&lt;img src=x onerror=alert(1)&gt;</code>"), std::string::npos);
}

TEST(BoardTemplates, EveryRegionRendersForBothStates) {
  auto full = testing::courts({1, 2, 3, 4});
  full.matches = {testing::playingGame(1, kNow - 5'000)};
  full.queues[1] = {testing::waitingGame(1, domain::GameType::Mixed),
                    testing::waitingGame(1, domain::GameType::Mens)};
  // The empty `DisplayState` must render too, not only a state with games.
  for (const auto& state : {DisplayState{}, full}) {
    const Json view = presentParticipantBoard(state, {}, kNow);
    for (const char* region : {"top", "hero", "main", "guide", "foot"}) {
      EXPECT_NO_THROW(renderRegion(("participant_" + std::string(region)).c_str(), view[region]))
          << region;
    }
  }
  const std::string grid = gridHtml(presentParticipantBoard(full, {}, kNow)["main"]);
  // Four courts lay out as 2 columns by 2 rows.
  EXPECT_NE(grid.find("court-grid-cols-2"), std::string::npos);
  EXPECT_NE(grid.find("--columns: 2; --rows: 2"), std::string::npos);
  EXPECT_NE(grid.find("data-region=\"court-4\""), std::string::npos);
  EXPECT_NE(grid.find("aria-label=\"1번 코트 카드 강조하기\""), std::string::npos);
  // The game started 5,000 ms before `kNow`, which shows as 00:05.
  EXPECT_NE(grid.find("00:05"), std::string::npos);
  // The second waiting game on court 1 carries order 2, and the card counts two waiting games.
  EXPECT_NE(grid.find("<span class=\"later-order\">2</span>"), std::string::npos);
  EXPECT_NE(grid.find("<span class=\"court-card-count court-card-next-count\">대기게임 2</span>"),
            std::string::npos);
  EXPECT_THROW(renderRegion("no_such_region", Json::object()), render::RenderError);
}

}  // namespace
}  // namespace plumora::display
