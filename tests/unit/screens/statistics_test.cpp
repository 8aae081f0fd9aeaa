// The statistics room: its rows, filters and history panel, and the screen reading the
// working store in virtual time without ever writing to it.
#include <set>

#include "console_fixture.h"
#include "domain/time_format.h"
#include "screen_fixture.h"
#include "screens/statistics/statistics_intents.h"
#include "screens/statistics/statistics_screen.h"
#include "screens/statistics/statistics_view.h"

namespace plumora::screens {
namespace {

using domain::Json;
using plumora::testing::man;
using plumora::testing::woman;
using testing::contains;
namespace keys = persistence::keys;

using plumora::testing::evening_time::kNow;
constexpr domain::Millis kMinuteMs = 60'000;

// A finished mixed game lasting 15 minutes from startedAt, with endedAt equal to completedAt and
// the id reused as the match id.
domain::CompletedGame played(const std::string& id, int court, std::vector<domain::Participant> a,
                             std::vector<domain::Participant> b, domain::Millis startedAt) {
  domain::CompletedGame game;
  game.id = id;
  game.matchId = id;
  game.courtNumber = court;
  game.gameType = domain::GameType::Mixed;
  game.teamA = std::move(a);
  game.teamB = std::move(b);
  game.startedAt = startedAt;
  game.endedAt = game.completedAt = startedAt + 15 * kMinuteMs;
  return game;
}

struct RoomCase {
  StatisticsRecords records;
  std::vector<StatisticsRow> rows;

  // rows is built from the records member, which works because records is declared first and
  // members initialise in declaration order.
  explicit RoomCase(StatisticsRecords given, domain::Millis now = kNow)
      : records(std::move(given)),
        rows(buildStatisticsRows(records, countCompletedGames(records.history), now)) {}

  // Throws out_of_range for an unknown id, so a missing row fails the test instead of reading
  // garbage.
  const StatisticsRow& row(const std::string& id) const {
    for (const auto& r : rows) {
      if (r.participant.id == id) return r;
    }
    throw std::out_of_range(id);
  }
};

TEST(StatisticsRows, StateScheduledAndWaitOfEachKindOfParticipant) {
  auto ready = plumora::testing::mixedGame("ready", 3, "1");  // a1 b1 c1 d1, not started
  auto inPlay = plumora::testing::mixedGame("play", 4, "2");
  inPlay.startedAt = kNow - 5 * kMinuteMs;
  auto resting = man("r");
  resting.status = domain::ParticipantStatus::Resting;
  resting.availableSince = kNow - 90 * kMinuteMs;
  auto waiting = woman("w");
  // Waits count in whole minutes, so 7 minutes 30 seconds show as 7.
  waiting.availableSince = kNow - 7 * kMinuteMs - 30'000;
  StatisticsRecords records;
  records.roster = {domain::playersOf(ready)[0], domain::playersOf(inPlay)[0], resting, waiting};
  // a1 has been available for 40 minutes, which shows that a player on court shows no wait however
  // long ago that was.
  records.roster[0].availableSince = kNow - 40 * kMinuteMs;
  records.currentGames = {ready, inPlay};
  // Maps each court to its queued games. a1 is in q1 on court 3 and q2 on court 4, which with the
  // READY game makes 3 scheduled. w is in one queued game.
  records.queues = {
      {3, {plumora::testing::mixedGame("q1", 3, "1")}},
      {4,
       {plumora::testing::mixedGame("q2", 4, "1"),
        plumora::testing::game("q3", 4, {waiting, man("x")}, {man("y"), woman("z")})}}};
  const RoomCase room(records);

  const auto& onReady = room.row("a1");
  EXPECT_EQ(onReady.scheduled, 3) << "the READY game and two waiting games";
  EXPECT_EQ(onReady.state, "3번 코트 READY");
  EXPECT_EQ(onReady.waitMinutes, 0) << "a game on court holds no wait";
  EXPECT_EQ(room.row("a2").state, "4번 코트 경기 중");
  EXPECT_EQ(room.row("r").state, "대기 가능");
  EXPECT_EQ(room.row("r").waitMinutes, 0) << "resting";
  EXPECT_EQ(room.row("w").state, "대기 1게임");
  EXPECT_EQ(room.row("w").waitMinutes, 7);

  // A default filter lets every row through. The resting player's table cell reads 0 minutes.
  const Json table = presentStatisticsTable(shownRows(room.rows, {}), {},
                                            shownParticipant(shownRows(room.rows, {}), {}));
  bool seen = false;
  for (const auto& r : table["rows"]) {
    if (r["id"] != "r") continue;
    seen = true;
    EXPECT_EQ(r["state"], "대기 가능");
    EXPECT_EQ(r["wait"], "0분");
  }
  EXPECT_TRUE(seen);
}

TEST(StatisticsRows, TheBaseOrderPutsFewestGamesThenLongestWaitThenEarliestArrivalFirst) {
  auto a = man("a"), b = man("b"), c = woman("c"), d = woman("d");
  a.joinedAt = 3;
  b.joinedAt = 1;
  c.joinedAt = 2;
  d.joinedAt = 4;
  // c has waited longest and nobody else has played, so c leads. a and b tie on games and wait, so
  // b, who joined first, comes before a. d has played one game and comes last.
  a.availableSince = b.availableSince = d.availableSince = kNow - 5 * kMinuteMs;
  c.availableSince = kNow - 20 * kMinuteMs;
  StatisticsRecords records;
  records.roster = {a, b, c, d};
  records.history = {played("h1", 1, {d, man("x")}, {woman("y"), man("z")}, kNow - kMinuteMs * 60)};
  const RoomCase room(records);
  std::vector<std::string> order;
  for (const auto& row : room.rows) order.push_back(row.participant.id);
  EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a", "d"}));
}

// Completed counts 0, 2 and 3 over a roster of three.
RoomCase spreadRoom() {
  const auto p0 = man("p0"), p2 = man("p2"), p3 = woman("p3");
  StatisticsRecords records;
  records.roster = {p0, p2, p3};
  // p3 plays all three games and p2 the first two, with a stranger in the third, so completed
  // counts are 0, 2 and 3. The games start 200, 180 and 160 minutes before kNow.
  for (int g = 0; g < 3; ++g) {
    std::vector<domain::Participant> teamA = {p3, man("x" + std::to_string(g))};
    if (g < 2) teamA[1] = p2;
    records.history.push_back(played("h" + std::to_string(g), 1, teamA, {woman("o1"), man("o2")},
                                     kNow - (10 - g) * 20 * kMinuteMs));
  }
  // p0 is on court now with a game not yet started.
  records.currentGames = {
      plumora::testing::game("now", 2, {p0, woman("u")}, {man("v"), woman("t")})};
  return RoomCase(records);
}

TEST(StatisticsView, SummaryAndFiltersWithTheNoRowLine) {
  const auto room = spreadRoom();
  // tiles[3] is the gap between the most and fewest completed games, 3 - 0.
  const Json summary = presentStatisticsSummary(room.records, room.rows);
  EXPECT_EQ(summary["tiles"][0], (Json{{"label", "참가자"}, {"value", "3"}, {"unit", "명"}}));
  EXPECT_EQ(summary["tiles"][1]["value"], "3");
  EXPECT_EQ(summary["tiles"][2]["value"], "0");
  EXPECT_EQ(summary["tiles"][3],
            (Json{{"label", "경기 수 차이"}, {"value", "3"}, {"unit", "게임"}}));

  StatisticsFilter filter;
  // Nobody has 5 or more games, so the table is empty and its template shows the no-row line. The
  // history panel with no participant asks for a selection.
  filter.completed = kMostCompletedChoice;
  const auto none = shownRows(room.rows, filter);
  EXPECT_EQ(presentStatisticsFilters(filter, room.rows.size(), none.size())["count"],
            "전체 3명 중 0명");
  const Json table = presentStatisticsTable(none, filter, shownParticipant(none, filter));
  EXPECT_TRUE(table["empty"]);
  EXPECT_TRUE(contains(render::builtInTemplates().render("statistics_table", table),
                       "선택한 조건에 맞는 참가자가 없어요."));
  EXPECT_EQ(presentParticipantHistory(nullptr, room.records.history)["title"],
            "참가자를 선택해 주세요");

  // "0경기" keeps the participant with no completed game though they are on court now.
  filter.completed = 0;
  const auto zero = shownRows(room.rows, filter);
  ASSERT_EQ(zero.size(), 1u);
  EXPECT_EQ(zero[0]->participant.id, "p0");
  EXPECT_EQ(zero[0]->state, "2번 코트 READY");

  // In the completed choices, index 1 is the 0-game choice and index 6 the 5-or-more choice.
  const Json choices = presentStatisticsFilters(filter, 3, 1);
  EXPECT_EQ(choices["completed"][1],
            (Json{{"value", "0"}, {"label", "0경기"}, {"selected", true}}));
  EXPECT_EQ(choices["completed"][6]["label"], "5경기 이상");
  EXPECT_EQ(choices["sorts"][3]["label"], "대기시간 긴 순");
}

TEST(StatisticsFilter, SearchSortsAndTheShownParticipant) {
  auto ga = woman("1"), na = man("2"), da = man("3"), latin = woman("4");
  ga.name = "가영";
  na.name = "나래";
  da.name = "다온";
  latin.name = "Mina Kim";
  StatisticsRecords records;
  // The roster order is scrambled so that the name sort has to reorder it.
  records.roster = {da, latin, na, ga};
  const RoomCase room(records);

  StatisticsFilter filter;
  filter.sort = StatisticsSort::Name;
  std::vector<std::string> names;
  for (const auto* row : shownRows(room.rows, filter)) names.push_back(row->participant.name);
  // Korean collation puts Hangul before Latin letters.
  EXPECT_EQ(names, (std::vector<std::string>{"가영", "나래", "다온", "Mina Kim"}));
  // Under the name sort the number column heading changes.
  EXPECT_EQ(presentStatisticsTable(shownRows(room.rows, filter), filter, nullptr)["numberHeading"],
            "순번");

  // The surrounding spaces and the lower case still match "Mina Kim", together with the woman
  // filter.
  filter.search = "  mina ";
  filter.gender = domain::Gender::Woman;
  ASSERT_EQ(shownRows(room.rows, filter).size(), 1u);

  // "초기화" puts the choices back and keeps the typed search.
  filter.resetChoices();
  EXPECT_EQ(filter.search, "  mina ");
  EXPECT_FALSE(filter.gender);
  EXPECT_EQ(filter.sort, StatisticsSort::Priority);

  // The selected participant is shown while a filter lets them through, else the first row.
  filter.search.clear();
  filter.selectedId = "2";
  EXPECT_EQ(shownParticipant(shownRows(room.rows, filter), filter)->participant.id, "2");
  // na is a man, so the woman filter hides him and the first shown row takes his place.
  filter.gender = domain::Gender::Woman;
  const auto women = shownRows(room.rows, filter);
  EXPECT_EQ(shownParticipant(women, filter), women.front());
}

TEST(StatisticsView, TheHistoryListsTheNewestFirstWithPartnersAndOpponents) {
  auto me = man("me");
  me.name = "나";
  auto partner = woman("pa");
  partner.name = "파트너씨";
  StatisticsRecords records;
  records.roster = {me};
  // Only old and new include me and they are listed newest first; other is left out.
  records.history = {
      played("old", 2, {me, partner}, {man("o1"), woman("o2")}, kNow - 3'600'000),
      played("other", 1, {man("x1"), woman("x2")}, {man("x3"), woman("x4")}, kNow - 3'000'000),
      // A stored game that lost a player: the partner cell still says something.
      played("new", 3, {man("o3"), woman("o4")}, {me}, kNow - 1'800'000),
  };
  const RoomCase room(records);
  const Json history = presentParticipantHistory(&room.rows[0], room.records.history);
  EXPECT_EQ(history["title"], "나님의 경기");
  ASSERT_EQ(history["games"].size(), 2u);
  EXPECT_EQ(history["games"][0]["court"], "COURT 3");
  // me stands alone in team B of new, so partners shows a dash, and the opponents use the
  // fixture's default names.
  EXPECT_EQ(history["games"][0]["partners"], "파트너 -");
  EXPECT_EQ(history["games"][0]["opponents"], "상대 선수-o3 · 선수-o4");
  EXPECT_EQ(history["games"][1]["partners"], "파트너 파트너씨");
  EXPECT_EQ(history["games"][1]["type"], "혼합복식");
  // Shown from the start to the start plus 15 minutes.
  EXPECT_EQ(history["games"][1]["time"],
            domain::formatClock(kNow - 3'600'000) + "–" + domain::formatClock(kNow - 2'700'000));
  EXPECT_EQ(room.rows[0].completed, 2);

  StatisticsRecords empty;
  empty.roster = {me};
  const RoomCase nothing(empty);
  // With no history the panel is marked empty.
  EXPECT_TRUE(presentParticipantHistory(&nothing.rows[0], {})["empty"]);
}

// The room as the operator window opens it, over a store that counts its writes.
class StatisticsRoom : public ::testing::Test {
 protected:
  // Stores two men and two women who have been available for 10 minutes, plus one finished game
  // among them, before the screen is built. writes is then cleared so that only the screen's own
  // writes count.
  void SetUp() override {
    const auto people = plumora::testing::menAndWomen(2, 2);
    Json roster = Json::array();
    for (auto p : people) {
      p.availableSince = kNow - 10 * kMinuteMs;
      roster.push_back(domain::toJson(p));
    }
    store.set(keys::kPlayers, roster.dump());
    store.set(keys::kGameHistory,
              Json::array({domain::toJson(played("h1", 1, {people[0], people[2]},
                                                 {people[1], people[3]}, kNow - 3'600'000))})
                  .dump());
    rig.writes.clear();
    screen = std::make_unique<StatisticsScreen>(rig.services());
  }

  std::map<std::string, std::string> render() { return testing::ScreenRig::render(*screen); }

  testing::ScreenRig rig{kNow};
  persistence::MemoryWorkingStore& store = rig.store;
  platform::ManualScheduler& scheduler = rig.scheduler;
  std::vector<std::string>& writes = rig.writes;
  int& renders = rig.renders;
  std::unique_ptr<StatisticsScreen> screen;
};

TEST_F(StatisticsRoom, ReadsTheStoreEveryTwoSecondsAndWritesNothing) {
  auto regions = render();
  EXPECT_TRUE(contains(regions["operator-main"], "오늘의 운영 통계방"));
  EXPECT_TRUE(contains(regions["stats-table"], "10분"));
  EXPECT_TRUE(contains(regions["stats-history"], "선수-m1님의 경기"));

  // A newer roster is seen at the next read, not before.
  auto late = woman("late");
  late.name = "늦게온사람";
  Json roster = domain::parseJson(store.get(keys::kPlayers)->str()).value();
  roster.push_back(domain::toJson(late));
  store.set(keys::kPlayers, roster.dump());
  writes.clear();
  // The screen rereads the store on a 2000 ms timer. At 1999 ms the new player is unseen and
  // nothing has rendered; at 2000 ms the read renders once. 60 more seconds give 30 more reads, 31
  // renders in all, and the wait moves from 10 to 11 minutes.
  scheduler.advance(1999);
  EXPECT_FALSE(contains(render()["stats-table"], "늦게온사람"));
  EXPECT_EQ(renders, 0);
  scheduler.advance(1);
  EXPECT_TRUE(contains(render()["stats-table"], "늦게온사람"));
  EXPECT_EQ(renders, 1);
  scheduler.advance(60'000);
  EXPECT_EQ(renders, 31);
  EXPECT_TRUE(contains(render()["stats-table"], "11분")) << "the wait moves with the reads";

  // Each filter action is taken, and none of them stores anything.
  for (const auto& [action, args] :
       std::vector<std::pair<const char*, Json>>{{"stats-search", {{"value", "선수"}}},
                                                 {"stats-sort", {{"value", "games-desc"}}},
                                                 {"stats-select", {{"participant", "w1"}}},
                                                 {"stats-reset", Json::object()}}) {
    EXPECT_TRUE(screen->handle(action, args)) << action;
  }
  render();
  EXPECT_EQ(writes, std::vector<std::string>{}) << "the room only reads";
  screen.reset();
  EXPECT_EQ(scheduler.pendingTimers(), 0u) << "leaving stops the reads";
}

TEST_F(StatisticsRoom, EveryActionInTheMarkupHasAHandlerAndEveryHandlerAnElement) {
  const std::set<std::string> inMarkup = testing::actionsInMarkup(render());
  std::set<std::string> inTable;
  for (const auto& row : statisticsIntents()) inTable.emplace(row.action);
  EXPECT_EQ(inMarkup, inTable);
}

TEST_F(StatisticsRoom, ChoicesComeFromTheMarkupAndUnknownWordsChangeNothing) {
  // Values outside the markup's choices leave the filter as it was, such as Z for a grade or 7 for
  // completed. "all" clears the gender.
  ASSERT_TRUE(screen->handle("stats-grade", {{"value", "C"}}));
  EXPECT_EQ(screen->filter().grade, domain::Grade::C);
  ASSERT_TRUE(screen->handle("stats-grade", {{"value", "Z"}}));
  EXPECT_EQ(screen->filter().grade, domain::Grade::C);
  ASSERT_TRUE(screen->handle("stats-completed", {{"value", "5+"}}));
  EXPECT_EQ(screen->filter().completed, kMostCompletedChoice);
  ASSERT_TRUE(screen->handle("stats-completed", {{"value", "7"}}));
  EXPECT_EQ(screen->filter().completed, kMostCompletedChoice);
  ASSERT_TRUE(screen->handle("stats-gender", {{"value", "여"}}));
  EXPECT_EQ(screen->filter().gender, domain::Gender::Woman);
  ASSERT_TRUE(screen->handle("stats-gender", {{"value", "all"}}));
  EXPECT_FALSE(screen->filter().gender);
  // An action belonging to another screen is refused with false.
  EXPECT_FALSE(screen->handle("start-game", {{"court", "1"}}));
}

TEST_F(StatisticsRoom, NamesAreShownAsText) {
  auto hostile = man("h");
  hostile.name = "<img src=x>";
  store.set(keys::kPlayers, Json::array({domain::toJson(hostile)}).dump());
  // The new roster is only seen at the next 2000 ms read.
  scheduler.advance(2000);
  // The raw tag never appears in any region, and the history title shows it in escaped entity
  // form.
  for (const auto& [id, html] : render()) EXPECT_FALSE(contains(html, "<img src=x")) << id;
  EXPECT_TRUE(contains(render()["stats-history"], "&lt;img src=x&gt;님의 경기"));
}

}  // namespace
}  // namespace plumora::screens
