// The gift raffle: its fair index, its candidates and winners, and the dialog driven
// through the operator console in virtual time.
#include <deque>
#include <set>
#include <stdexcept>

#include "console_fixture.h"
#include "screens/raffle/raffle_rules.h"

namespace plumora::screens {
namespace {

using domain::Json;
using testing::ConsoleHarness;
using testing::contains;
namespace keys = persistence::keys;

// A cryptographic source that gives the values it was handed, in turn, and then
// refuses.
class ScriptedCrypto final : public platform::CryptoRandom {
 public:
  explicit ScriptedCrypto(std::deque<std::uint32_t> values) : values_(std::move(values)) {}
  // It throws once empty, which the second SecureIndex test uses as a source that refuses.
  std::uint32_t nextUint32() override {
    if (values_.empty()) throw std::runtime_error("no more values");
    const auto value = values_.front();
    values_.pop_front();
    // Only values actually handed out are counted, so a call that throws adds nothing.
    ++draws;
    return value;
  }
  // This is public so tests can check how many values secureIndex used, including the ones it
  // rejected.
  int draws = 0;

 private:
  std::deque<std::uint32_t> values_;
};

// secureIndex redraws any value at or above secureIndexLimit(count), the largest multiple of count
// up to 2^32, and reduces the rest modulo count. For 7, 4294967296 mod 7 = 4, so the limit is
// 4294967292. The values 4294967295 and 4294967292 are rejected, and 4294967291 is accepted on the
// third draw.
TEST(SecureIndex, RejectsTheValuesAboveTheLargestMultipleOfTheCount) {
  struct Case {
    std::size_t count;
    std::deque<std::uint32_t> values;
    std::size_t index;
    int draws;
  };
  const Case cases[] = {
      // For 3 the limit is 4294967295: only the very top value is rejected.
      {3, {4294967295u, 4294967294u}, 4294967294u % 3, 2},
      {3, {4294967294u}, 2, 1},
      {3, {0u}, 0, 1},
      // For 7 the limit is 4294967292: the top four values go.
      {7, {4294967295u, 4294967292u, 4294967291u}, 4294967291u % 7, 3},
      // A power of two divides 2^32: nothing is rejected.
      {2, {4294967295u}, 1, 1},
      // One candidate needs no draw at all.
      {1, {}, 0, 0},
  };
  // Each case gets a new ScriptedCrypto so draw counts do not carry over, and every expected index
  // comes from the scripted values.
  for (const auto& c : cases) {
    ScriptedCrypto crypto(c.values);
    platform::Mulberry32 ordinary(1);
    EXPECT_EQ(secureIndex(c.count, &crypto, ordinary), c.index) << c.count;
    EXPECT_EQ(crypto.draws, c.draws) << c.count;
  }
  EXPECT_EQ(secureIndexLimit(3), 4294967295u);
  EXPECT_EQ(secureIndexLimit(7), 4294967292u);
  // For one candidate the limit is 2^32 itself, one past the largest uint32, so the limit type
  // must be wider than 32 bits.
  EXPECT_EQ(secureIndexLimit(1), 4294967296u);
}

// Without a crypto source, the index is the ordinary generator's next() times the count,
// truncated. A Mulberry32 with the same seed works out the expected value.
TEST(SecureIndex, WithoutACryptographicSourceTheOrdinaryOneDraws) {
  platform::Mulberry32 expected(9);
  const auto wanted = static_cast<std::size_t>(expected.next() * 5);
  platform::Mulberry32 ordinary(9);
  EXPECT_EQ(secureIndex(5, nullptr, ordinary), wanted);
  // A source that refuses counts as none.
  ScriptedCrypto refusing({});
  // A new generator with the same seed is needed because the first call already advanced ordinary.
  platform::Mulberry32 again(9);
  EXPECT_EQ(secureIndex(5, &refusing, again), wanted);
}

// Candidates keep roster order and leave out anyone already drawn, whatever their status. A winner
// id that is not on the roster is ignored here. When listing winners, positions are 1-based places
// in the winner list, so a missing winner leaves a gap.
TEST(RaffleRules, CandidatesAreEveryoneNotYetDrawnAndWinnersKeepTheirPlaces) {
  auto resting = plumora::testing::man("r");
  resting.status = domain::ParticipantStatus::Resting;
  auto gone = plumora::testing::woman("g");
  gone.status = domain::ParticipantStatus::Left;
  const std::vector<domain::Participant> roster = {plumora::testing::man("a"), resting, gone,
                                                   plumora::testing::woman("c")};
  const auto candidates = raffleCandidates(roster, {"a", "removed"});
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(candidates[0].id, "r");
  EXPECT_EQ(candidates[1].id, "g");
  EXPECT_EQ(candidates[2].id, "c");
  // The second winner left the roster: the first and third keep positions 1 and 3.
  EXPECT_EQ(winnersOnRoster(roster, {"a", "removed", "c"}),
            (std::vector<ListedWinner>{{1, "선수-a"}, {3, "선수-c"}}));
}

class RaffleDialogTest : public ::testing::Test {
 protected:
  // The roster and, if given, the winners are written to the console store before the console
  // opens, so the dialog reads them when it starts.
  void open(const std::vector<domain::Participant>& roster,
            const std::vector<std::string>& winners = {}) {
    console.storeEvening({1, 2});
    Json stored = Json::array();
    for (const auto& p : roster) stored.push_back(domain::toJson(p));
    console.storeJson(keys::kPlayers, stored);
    // An empty winners list leaves the key unset, which is the same state a confirmed reset
    // leaves.
    if (!winners.empty()) console.storeJson(keys::kRaffleWinners, Json(winners));
    console.open();
  }

  std::string raffle() { return console.region("console-raffle"); }
  bool press(const std::string& action) { return console.click("console-raffle", action); }
  // Returns nullopt when the key is missing, so tests can tell a removed key from an empty list.
  std::optional<Json> storedWinners() {
    const auto text = console.store.get(keys::kRaffleWinners);
    return text ? domain::parseJson(text->str()) : std::nullopt;
  }
  // Lets a draw run its course.
  void drawAndWait() {
    ASSERT_TRUE(press("raffle-draw"));
    // 2400 ms covers a whole draw: the next test finishes after 3 × 700 + 300 = 2400 ms.
    console.scheduler.advance(2400);
  }

  ConsoleHarness console;
};

// With an empty roster, the top-bar button is disabled and the intent opens nothing. Once one
// player is stored and the console reopened, the dialog shows the idle state with one participant,
// no winners and one candidate.
TEST_F(RaffleDialogTest, TheButtonOpensTheDialogOnlyWithSomeoneOnTheRoster) {
  open({});
  EXPECT_TRUE(console.find("frame-top", "data-action", "open-raffle").has("disabled"));
  console.act("open-raffle");
  EXPECT_FALSE(contains(raffle(), "dialog"));

  // The store is written directly and the console reopened so the new roster is read.
  console.store.set(keys::kPlayers,
                    Json::array({domain::toJson(plumora::testing::man("a"))}).dump());
  console.open();
  ASSERT_TRUE(console.click("frame-top", "open-raffle"));
  const std::string html = raffle();
  EXPECT_TRUE(contains(html, "오늘의 행운은 누구에게?"));
  EXPECT_TRUE(contains(html, "누가 뽑힐까요?"));
  EXPECT_TRUE(contains(html, ">READY<"));
  EXPECT_TRUE(contains(html, "오늘 참가 1명"));
  EXPECT_TRUE(contains(html, "당첨 0명"));
  EXPECT_TRUE(contains(html, "남은 후보 1명"));
  EXPECT_TRUE(contains(html, "선물 받을 사람 뽑기"));
  EXPECT_FALSE(contains(html, "오늘의 당첨자"));
}

// The single candidate shows in every flip. The three checks fall at 0, 700 and 1400 ms, and the
// clock then moves to 2100 and finally 2400 ms. At that point the winner is stored and drawing is
// disabled.
TEST_F(RaffleDialogTest, OneParticipantIsShownThroughoutAndDrawnThenNobodyIsLeft) {
  open({plumora::testing::man("solo")});
  console.act("open-raffle");
  ASSERT_TRUE(press("raffle-draw"));
  for (int step = 0; step < 3; ++step) {
    const std::string html = raffle();
    EXPECT_TRUE(contains(html, "선수-solo")) << step;
    EXPECT_TRUE(contains(html, "두근두근!")) << step;
    EXPECT_TRUE(contains(html, "행운의 셔틀이 날아가는 중..."));
    console.scheduler.advance(700);
  }
  console.scheduler.advance(300);
  const std::string html = raffle();
  EXPECT_TRUE(contains(html, "축하해요!"));
  EXPECT_TRUE(contains(html, "🎁 오늘의 선물 당첨자 🎁"));
  EXPECT_TRUE(contains(html, "남은 후보 0명"));
  EXPECT_TRUE(contains(html, "모두 한 번씩 당첨됐어요!"));
  EXPECT_TRUE(contains(html, "1. 선수-solo"));
  EXPECT_TRUE(console.find("console-raffle", "data-action", "raffle-draw").has("disabled"));
  EXPECT_EQ(storedWinners(), Json::array({"solo"}));
}

// At 85 ms per flip, 850 ms gives 10 renders, and 850 + 1550 = 2400 ms ends the first draw. Two
// more draws use up all three candidates, giving three distinct stored ids.
TEST_F(RaffleDialogTest, DrawsNeverRepeatAWinnerAndFlipEvery85Milliseconds) {
  open(plumora::testing::menAndWomen(2, 1));
  console.act("open-raffle");
  const int before = console.renderRequests;
  ASSERT_TRUE(press("raffle-draw"));
  console.scheduler.advance(850);
  EXPECT_EQ(console.renderRequests - before, 10) << "one render per flip";
  console.scheduler.advance(1550);
  for (int n = 0; n < 2; ++n) {
    EXPECT_TRUE(contains(raffle(), "한 명 더 뽑기"));
    drawAndWait();
  }
  const auto winners = storedWinners();
  ASSERT_TRUE(winners && winners->size() == 3) << raffle();
  EXPECT_EQ(std::set<std::string>((*winners).begin(), (*winners).end()).size(), 3u);
  EXPECT_TRUE(contains(raffle(), "당첨 3명"));
  EXPECT_FALSE(press("raffle-draw")) << "no candidate left";
}

TEST_F(RaffleDialogTest, TheCryptographicSourcePicksTheWinner) {
  open(plumora::testing::menAndWomen(2, 1));  // m1, m2, w1
  // The flips take what they are given; the last value picks index 2 of three.
  std::deque<std::uint32_t> values(28, 0u);
  values.push_back(4294967295u);  // rejected for three
  values.push_back(5u);           // 5 mod 3 = 2
  ScriptedCrypto crypto(values);
  // The console is opened again after crypto is set so that the reopened console uses it.
  console.crypto = &crypto;
  console.open();
  console.act("open-raffle");
  drawAndWait();
  EXPECT_EQ(storedWinners(), Json::array({"w1"}));
  EXPECT_TRUE(contains(raffle(), "1. 선수-w1"));
}

// Escape is taken (act returns true), but the draw keeps going. Closing cancels both pending
// timers, so 5000 ms later nothing has been stored, and reopening shows the idle state.
TEST_F(RaffleDialogTest, ClosingDuringADrawDrawsNobody) {
  open(plumora::testing::menAndWomen(2, 2));
  console.act("open-raffle");
  ASSERT_TRUE(press("raffle-draw"));
  console.scheduler.advance(1000);
  EXPECT_TRUE(console.act("escape")) << "Escape does not close the raffle";
  EXPECT_TRUE(contains(raffle(), "두근두근!"));
  // The pending timer count is recorded here to show that closing removes exactly two timers.
  const auto timers = console.scheduler.pendingTimers();
  ASSERT_TRUE(press("raffle-close"));
  EXPECT_FALSE(contains(raffle(), "dialog"));
  EXPECT_EQ(console.scheduler.pendingTimers(), timers - 2) << "both timers were cancelled";
  console.scheduler.advance(5000);
  EXPECT_FALSE(storedWinners());
  console.act("open-raffle");
  EXPECT_TRUE(contains(raffle(), "누가 뽑힐까요?"));
  EXPECT_TRUE(contains(raffle(), "당첨 0명"));
}

// m2 is a stored winner but is not on the roster. m1 stays at place 1 and w1 at place 3, two
// winners are counted, and w2 is the one remaining candidate.
TEST_F(RaffleDialogTest, AWinnerWhoLeftTheRosterKeepsTheOthersPositions) {
  auto roster = plumora::testing::menAndWomen(2, 2);  // m1 m2 w1 w2
  open({roster[0], roster[2], roster[3]}, {"m1", "m2", "w1"});
  console.act("open-raffle");
  const std::string html = raffle();
  EXPECT_TRUE(contains(html, "1. 선수-m1"));
  EXPECT_TRUE(contains(html, "3. 선수-w1"));
  EXPECT_FALSE(contains(html, "선수-m2"));
  EXPECT_TRUE(contains(html, "당첨 2명"));
  EXPECT_TRUE(contains(html, "남은 후보 1명"));
}

// Reset asks through the dialogs double, and an answer of no keeps the stored list. After one more
// draw both players are winners, and a confirmed reset deletes the key rather than storing an
// empty array.
TEST_F(RaffleDialogTest, ResetAsksFirstAndEmptiesTheStoredList) {
  open(plumora::testing::menAndWomen(1, 1), {"m1"});
  console.act("open-raffle");
  console.dialogs.answer = false;
  ASSERT_TRUE(press("raffle-reset"));
  EXPECT_EQ(
      console.dialogs.asked,
      std::vector<std::string>{"오늘의 당첨 결과를 초기화하고 모두 다시 뽑기 대상에 넣을까요?"});
  EXPECT_EQ(storedWinners(), Json::array({"m1"}));

  drawAndWait();
  console.dialogs.answer = true;
  ASSERT_TRUE(press("raffle-reset"));
  EXPECT_FALSE(storedWinners()) << "the key goes with the last winner";
  const std::string html = raffle();
  EXPECT_TRUE(contains(html, "누가 뽑힐까요?"));
  EXPECT_TRUE(contains(html, "남은 후보 2명"));
  EXPECT_FALSE(contains(html, "오늘의 당첨자"));
}

// While the raffle is open, other intents are refused: show-view returns false and the current
// view stays the same.
TEST_F(RaffleDialogTest, WhileOpenNothingElseOfTheScreenTakesIntents) {
  open(plumora::testing::menAndWomen(2, 2));
  const auto view = console.session().view();
  console.act("open-raffle");
  EXPECT_FALSE(console.act("show-view", {{"view", "manual"}}));
  EXPECT_EQ(console.session().view(), view);
}

// A name containing markup appears escaped in the raffle HTML, never as a tag.
TEST_F(RaffleDialogTest, NamesAreShownAsText) {
  auto hostile = plumora::testing::man("h");
  hostile.name = "<b>불꽃</b>";
  open({hostile}, {"h"});
  console.act("open-raffle");
  EXPECT_FALSE(contains(raffle(), "<b>불꽃"));
  EXPECT_TRUE(contains(raffle(), "&lt;b&gt;불꽃"));
}

}  // namespace
}  // namespace plumora::screens
