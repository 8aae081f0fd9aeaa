/*
 * Checks how the direct match editor turns an evening into search results, court cards and a
 * panel. The Editor fixture derives the evening once at kNow, builds the candidates from that
 * result and opens a new-games editor on every configured court. Tests then change the ui's
 * selection, focus or search text directly and present again, so the candidates always remain
 * those of the starting state. The other tests build editors for a current or waiting game and
 * check the mode, target, slots and courts they open with.
 */
#include "screens/direct_editor/direct_editor_view.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "screens/direct_editor/direct_editor_rules.h"

namespace plumora::screens {
namespace {

using namespace testing;
using domain::Json;
using plumora::testing::man;
using plumora::testing::menAndWomen;
using plumora::testing::woman;

// Members are built in declaration order, so derived must stay after state and candidates after
// derived; moving a field up would read a member that is not yet built.
struct Editor {
  app::EveningState state;
  EveningDerived derived;
  EditorCandidates candidates;
  DirectEditorUi ui;

  // Takes the evening by value and moves it into state; courtSettings must be set, since its
  // numbers are dereferenced to lay out one card per court.
  explicit Editor(app::EveningState evening)
      : state(std::move(evening)),
        derived(deriveEvening(state, kNow, 1)),
        candidates(editorCandidates(state, derived)),
        ui(newGamesEditor(state.courtSettings->numbers)) {}

  // Turns the candidate pointers that editorResults returns for one court into player ids, kept in
  // result order, so tests can compare plain string lists.
  std::vector<std::string> results(int court) const {
    std::vector<std::string> ids;
    for (const auto* candidate : editorResults(court, ui, candidates)) {
      ids.push_back(candidate->player().id);
    }
    return ids;
  }
  Json card(int court) const { return presentEditorCard(court, ui, candidates); }
};

// Copies at most count ids from the head of derived.firstCareOrder; with fewer standings it
// returns them all.
std::vector<std::string> firstCareIds(const EveningDerived& derived, std::size_t count) {
  std::vector<std::string> ids;
  for (const auto& standing : derived.firstCareOrder) {
    if (ids.size() == count) break;
    ids.push_back(standing.player.id);
  }
  return ids;
}

TEST(DirectEditorView, AnEmptySearchRecommendsFiveInFirstCareOrderSkippingThosePlaced) {
  Editor editor(eveningOf(menAndWomen(6, 6), 2));
  EXPECT_EQ(editor.results(1), firstCareIds(editor.derived, 5));
  // Seven ids are taken because two of them are placed on cards next, which leaves exactly five to
  // recommend: first[1], first[3], first[4], first[5] and first[6].
  const auto first = firstCareIds(editor.derived, 7);
  (*editor.ui.selection)[2][0] = first[0];
  (*editor.ui.selection)[1][3] = first[2];
  EXPECT_EQ(editor.results(1),
            (std::vector<std::string>{first[1], first[3], first[4], first[5], first[6]}));
  // Focus alone, with no text typed, is enough for the card to carry a results block marked as
  // recommended.
  editor.ui.focusedSearch = 1;
  const Json card = editor.card(1);
  EXPECT_EQ(card["results"]["recommended"], true);
  EXPECT_EQ(card["results"]["rows"].size(), 5u);
  EXPECT_FALSE(editor.card(2).contains("results")) << "court 2's box has neither focus nor text";
}

TEST(DirectEditorView, ATypedSyllableListsAtMostEightIncludingThoseResting) {
  std::vector<domain::Participant> roster;
  // Odd indices become women and even ones men, and every one of the twelve names shares the
  // syllable 김, so the search matches twelve and must stop at eight.
  for (int i = 0; i < 12; ++i) {
    auto p = i % 2 ? woman("p" + std::to_string(i)) : man("p" + std::to_string(i));
    p.name = "김" + std::to_string(i);
    roster.push_back(p);
  }
  roster.push_back(man("other"));
  roster[0].status = domain::ParticipantStatus::Resting;
  Editor editor(eveningOf(roster, 2));
  // The spaces around the syllable are part of the text, and the result count still shows a match.
  editor.ui.searchText[1] = " 김 ";
  EXPECT_EQ(editor.results(1).size(), 8u);
  const Json card = editor.card(1);
  EXPECT_EQ(card["results"]["recommended"], false);
  bool restingListed = false;
  for (const auto& row : card["results"]["rows"]) {
    // p0 was set Resting above, so its row must show it as not available now but still offer a
    // direct reservation.
    if (row["id"] != "p0") continue;
    restingListed = true;
    EXPECT_EQ(row["availableNow"], false);
    EXPECT_EQ(row["state"], "잠시 휴식");
    EXPECT_EQ(row["add"], "직접 예약 ＋");
  }
  EXPECT_TRUE(restingListed) << "resting participants may be picked by hand";

  // A text that matches nobody still gives a results block, marked none, instead of dropping the
  // block.
  editor.ui.searchText[1] = "없는이름";
  EXPECT_EQ(editor.card(1)["results"]["none"], true);
}

TEST(DirectEditorView, ResultRowsTellWhereEveryoneIsAndWhatTheyPlayed) {
  auto state = eveningOf(menAndWomen(4, 4), 3);
  state.matches = std::vector<CourtMatch>{playing(gameOf(state, "g1", 1, {"m1", "w1", "m2", "w2"})),
                                          ready(gameOf(state, "g2", 2, {"m3", "w3", "m4", "w4"})),
                                          freeCourtOn(3)};
  // The same manual game is queued twice on court 3, so m1 gets two planned direct games, which is
  // where 예정 2 and 직접예약 2 in its line come from.
  auto direct = gameOf(state, "d", 3, {"m1", "w1", "m3", "w3"});
  direct.origin = domain::MatchOrigin::Manual;
  state.queues = {{1, {}}, {2, {}}, {3, {direct, direct}}};
  Editor editor(state);
  // Every roster name contains 선수, so this text lists the whole roster, including people already
  // on a court.
  editor.ui.searchText[3] = "선수";
  std::map<std::string, Json> rows;
  const Json card = editor.card(3);
  for (const auto& row : card["results"]["rows"]) rows[row["id"]] = row;
  EXPECT_EQ(rows["m1"]["state"], "1번 경기 중");
  EXPECT_EQ(rows["m3"]["state"], "2번 배정 중");
  EXPECT_EQ(rows["m3"]["add"], "직접 예약 ＋");
  EXPECT_EQ(rows["m1"]["line"], "C조 · 0경기 · 30분 대기 · 예정 2 · 직접예약 2");
  EXPECT_EQ(rows["m1"]["warning"], "⚠ 최소 참가자보다 예정 포함 2경기 많음");
  EXPECT_EQ(rows["m1"]["gender"], "남");
  // All eight participants are playing on court 1 or waiting on the ready game on court 2, which
  // leaves nobody available at once.
  EXPECT_EQ(editor.candidates.immediatelyAvailable, 0);
  const Json panel = presentEditorPanel(editor.state, editor.ui, editor.candidates, "");
  EXPECT_EQ(panel["available"], "현재 바로 가능 0명");
}

TEST(DirectEditorView, APersonChosenOnOneCourtIsListedButNotChoosableOnAnother) {
  Editor editor(eveningOf(menAndWomen(4, 4), 2));
  (*editor.ui.selection)[1][0] = "m1";
  const auto results = editor.results(2);
  EXPECT_EQ(std::count(results.begin(), results.end(), "m1"), 0);
  const Json card = editor.card(2);
  // Each slot on both teams of court 2 still lists m1 as an option, disabled, so the operator can
  // see where m1 stands.
  for (const auto* team : {"teamA", "teamB"}) {
    for (const auto& slot : card[team]) {
      bool listed = false;
      for (const auto& option : slot["options"]) {
        if (option["value"] != "m1") continue;
        listed = true;
        EXPECT_EQ(option["disabled"], true);
        EXPECT_EQ(option["label"], "[가능] 선수-m1 · 남 · C조");
      }
      EXPECT_TRUE(listed);
    }
  }
  // mayChoose takes the ui, a court, a slot index and an id; an id already placed anywhere else is
  // refused, and its own slot or an empty value is allowed.
  EXPECT_FALSE(mayChoose(editor.ui, 2, 0, "m1"));
  EXPECT_FALSE(mayChoose(editor.ui, 1, 1, "m1")) << "another slot of the same card";
  EXPECT_TRUE(mayChoose(editor.ui, 1, 0, "m1")) << "its own slot";
  EXPECT_TRUE(mayChoose(editor.ui, 2, 0, "")) << "emptying a slot";
}

TEST(DirectEditorView, TheHeaderCountsPicksUntilFourMakeAGameType) {
  Editor editor(eveningOf(menAndWomen(4, 4), 1));
  // slots is a reference into the selection, so assigning each case's slots changes what card(1)
  // presents.
  auto& slots = (*editor.ui.selection)[1];
  struct Case {
    const char* name;
    EditorSlots slots;
    const char* text;
    bool valid;
  } cases[] = {
      {"nobody", {}, "0/4명", false},
      {"three", {"m1", "", "w1", "m2"}, "3/4명", false},
      {"a man and a woman in each team", {"m1", "w1", "m2", "w2"}, "혼합복식", true},
      {"two men against two women", {"m1", "m2", "w1", "w2"}, "자유대진", true},
  };
  // The case names show that slots 0 and 1 form one team and slots 2 and 3 the other; four picks
  // are named by how men and women are split, and fewer give a count of the form n/4.
  for (const auto& c : cases) {
    slots = c.slots;
    const Json header = editor.card(1)["header"];
    EXPECT_EQ(header["text"], c.text) << c.name;
    EXPECT_EQ(header["valid"], c.valid) << c.name;
  }
}

TEST(DirectEditorView, ANeededGameOpensWithItsPlayersFirst) {
  auto state = eveningOf(menAndWomen(4, 4), 2);
  state.matches = std::vector<CourtMatch>{freeCourtOn(1), freeCourtOn(2)};
  auto needed = gameOf(state, "n", 2, {"m1", "w1", "m2", "w2"});
  // Cutting each team down to one player leaves a two-player game, which is then marked as needing
  // adjustment.
  needed.teamA.resize(1);
  needed.teamB.resize(1);
  needed.adjustmentStatus = domain::AdjustmentStatus::Needed;
  state.queues = {{1, {}}, {2, {gameOf(state, "q", 2, {"m3", "w3", "m4", "w4"}), needed}}};
  // Index 1 is the second game in court 2's queue, the needed one.
  const auto ui = waitingGameEditor(state, 2, 1);
  ASSERT_TRUE(ui);
  EXPECT_EQ(ui->mode, EditorMode::WaitingEdit);
  EXPECT_EQ(ui->targetMatchId, "n");
  // The two remaining players come first and the two empty slots follow.
  EXPECT_EQ(ui->selection->at(2), (EditorSlots{"m1", "m2", "", ""}));
  EXPECT_EQ(editorCourts(*ui), std::vector<int>{2});
  EXPECT_FALSE(waitingGameEditor(state, 2, 2)) << "no third game";
  EXPECT_FALSE(currentGameEditor(state, 1)) << "a free court has no players to edit";
}

TEST(DirectEditorView, ThePanelHeadingAndButtonsFollowTheMode) {
  auto state = eveningOf(menAndWomen(4, 4), 2);
  Editor editor(state);
  Json panel = presentEditorPanel(editor.state, editor.ui, editor.candidates, "");
  EXPECT_EQ(panel["kicker"], "MANUAL MATCH");
  EXPECT_EQ(panel["title"], "코트별 참가자를 직접 선택하세요");
  // With no matches set on the state yet, saving as a waiting game is disabled.
  EXPECT_EQ(panel["newGames"]["queueDisabled"], true) << "no board yet";
  EXPECT_FALSE(panel.contains("notice"));
  EXPECT_EQ(panel["courts"], (Json::array({"1", "2"})));

  editor.state.matches = std::vector<CourtMatch>{
      ready(gameOf(editor.state, "g", 1, {"m1", "w1", "m2", "w2"})), freeCourtOn(2)};
  // Court 1 holds a ready game, so currentGameEditor returns an editor loaded with that game's
  // four players.
  editor.ui = *currentGameEditor(editor.state, 1);
  panel = presentEditorPanel(editor.state, editor.ui, editor.candidates, "알림");
  EXPECT_EQ(panel["kicker"], "EDIT CURRENT GAME");
  EXPECT_EQ(panel["title"], "현재 코트의 참가자와 팀 수정");
  EXPECT_EQ(panel["currentEdit"], true);
  EXPECT_EQ(panel["notice"], "알림");
  EXPECT_EQ(editor.ui.selection->at(1), (EditorSlots{"m1", "w1", "m2", "w2"}));

  // A default-built ui counts as closed, and the panel presents as null.
  editor.ui = DirectEditorUi{};
  EXPECT_TRUE(presentEditorPanel(editor.state, editor.ui, editor.candidates, "").is_null());
}

}  // namespace
}  // namespace plumora::screens
