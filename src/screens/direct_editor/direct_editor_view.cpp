/*
 * Turns the direct-game editor's state and its candidate list into JSON for the panel and for one
 * card per court. presentEditorPanel gives the heading texts and buttons of the mode.
 * presentEditorCard builds a court's header, its search box, two teams of two slots with choice
 * lists, and, while the box has focus or holds text, a result list. Every card reads the same set
 * of participants chosen on any card, so a player taken on one court is disabled in other courts'
 * lists and drops out of their results. Search text is trimmed and lower-cased once, then matched
 * as a substring of each lower-cased name.
 */
#include "screens/direct_editor/direct_editor_view.h"

#include <algorithm>
#include <set>

#include "domain/enums.h"
#include "domain/game_rules.h"
#include "domain/text.h"
#include "screens/frame/frame_view.h"

namespace plumora::screens {
namespace {

using domain::Json;

// Holds pointers to string literals, which live for the whole program, so returning it by value
// keeps every text valid.
struct ModeTexts {
  const char* kicker;
  const char* title;
  const char* description;
};

// NewGames breaks out to the shared return below, so any value the switch does not name also gets
// the new-games texts.
ModeTexts modeTexts(EditorMode mode) {
  switch (mode) {
    case EditorMode::WaitingEdit:
      return {"EDIT WAITING GAME", "대기게임 참가자와 팀 수정",
              "선수 순서 1·2가 TEAM A, 3·4가 TEAM B입니다. 빈 자리를 두고 저장하면 자동 충원 "
              "여부를 확인해요."};
    case EditorMode::CurrentEdit:
      return {"EDIT CURRENT GAME", "현재 코트의 참가자와 팀 수정",
              "다른 현재 코트는 그대로 두고, 이 코트의 TEAM A와 TEAM B만 변경합니다."};
    case EditorMode::NewGames: break;
  }
  return {"MANUAL MATCH", "코트별 참가자를 직접 선택하세요",
          "TEAM A와 TEAM B에 각 2명씩 선택하세요. 직접 대진은 관리자의 판단을 우선해 성비·급수 "
          "균형으로 저장을 막지 않아요."};
}

// Returns a reference, so a closed panel or a court missing from the selection gets the static
// empty array rather than a temporary; callers then see four empty slots.
const EditorSlots& slotsOf(const DirectEditorUi& ui, int courtNumber) {
  static const EditorSlots kEmpty{};
  if (!ui.selection) return kEmpty;
  const auto found = ui.selection->find(courtNumber);
  return found == ui.selection->end() ? kEmpty : found->second;
}

// Every non-empty slot of every card as one set: a participant in two slots counts once, and empty
// slots are never added.
std::set<std::string> chosenEverywhere(const DirectEditorUi& ui) {
  std::set<std::string> chosen;
  if (!ui.selection) return chosen;
  for (const auto& [court, slots] : *ui.selection) {
    for (const auto& id : slots) {
      if (!id.empty()) chosen.insert(id);
    }
  }
  return chosen;
}

// Returns a copy; a court never typed into gives an empty text, which callers treat as no search.
std::string searchOf(const DirectEditorUi& ui, int courtNumber) {
  const auto found = ui.searchText.find(courtNumber);
  return found == ui.searchText.end() ? std::string() : found->second;
}

// A participant in a READY or PLAYING game shows that court ahead of their status: onCourt 3 gives
// court 3 with the playing text once play has started and the assigned text before that.
std::string stateText(const EditorCandidate& candidate) {
  if (candidate.onCourt) {
    return std::to_string(*candidate.onCourt) +
           (candidate.playStarted ? "번 경기 중" : "번 배정 중");
  }
  if (candidate.player().status == domain::ParticipantStatus::Available) return "지금 가능";
  return std::string(domain::label(candidate.player().status));
}

// Dereferences standing without a check, so every candidate must come from editorCandidates, which
// always sets it; the direct-game count joins the line only when above zero.
Json resultRow(const EditorCandidate& candidate) {
  const auto& standing = *candidate.standing;
  const auto& player = standing.player;
  std::string line = domain::gradeLabel(player.grade) + " · " + careLine(standing);
  if (candidate.directGames > 0) line += " · 직접예약 " + std::to_string(candidate.directGames);
  Json row = {{"id", player.id},
              {"name", player.name},
              {"gender", domain::storedForm(player.gender)},
              {"genderLook", domain::genderColour(player.gender)},
              {"line", std::move(line)},
              {"state", stateText(candidate)},
              {"availableNow", candidate.availableNow},
              {"add", candidate.availableNow ? "추가 ＋" : "직접 예약 ＋"}};
  // The warning key is present only when a fairness warning exists.
  if (candidate.warning) row["warning"] = "⚠ " + *candidate.warning;
  return row;
}

// The search text as names are compared with it: trimmed and lower-cased.
std::string wantedText(const std::string& search) {
  return domain::lowerCased(domain::trimmed(search));
}

// An empty wanted text matches every name; wantedText has already lower-cased the search, so only
// the name is lowered here.
bool nameHolds(const std::string& name, const std::string& wanted) {
  return wanted.empty() || domain::lowerCased(name).find(wanted) != std::string::npos;
}

// The choice list of one slot: every participant whose name holds the search text or
// who is on this card already; those chosen elsewhere are listed but cannot be chosen.
Json slotOptions(std::size_t slot, const EditorSlots& slots, const std::set<std::string>& chosen,
                 const std::string& wanted, const EditorCandidates& candidates) {
  Json options = Json::array();
  const std::string& value = slots[slot];
  // The first option clears the slot; it is selected while the slot is empty and is never
  // disabled.
  options.push_back(
      {{"value", ""}, {"label", "선택 안 함"}, {"selected", value.empty()}, {"disabled", false}});
  for (const auto& candidate : candidates.ordered) {
    const auto& id = candidate.player().id;
    // Players already on this card stay listed even when the search would hide them, so a filled
    // slot keeps its own selected option as the text changes.
    const bool onThisCard = std::find(slots.begin(), slots.end(), id) != slots.end();
    if (!onThisCard && !nameHolds(candidate.player().name, wanted)) continue;
    const bool here = id == value;
    options.push_back({{"value", id},
                       {"label", candidate.optionLabel},
                       {"selected", here},
                       {"disabled", !here && chosen.contains(id)}});
  }
  return options;
}

Json teamSlots(int courtNumber, std::size_t first, const EditorSlots& slots,
               const std::set<std::string>& chosen, const std::string& wanted,
               const EditorCandidates& candidates) {
  Json team = Json::array();
  // first is 0 for TEAM A and 2 for TEAM B; the id keeps the zero-based slot while the label
  // counts within the team. Court 2, first 2: ids editor-slot-2-2 and editor-slot-2-3, positions 1
  // and 2.
  for (std::size_t slot = first; slot < first + 2; ++slot) {
    const std::string position = std::to_string(slot - first + 1);
    team.push_back(
        {{"slot", std::to_string(slot)},
         {"id", "editor-slot-" + std::to_string(courtNumber) + "-" + std::to_string(slot)},
         {"label", position + "번 선수"},
         {"options", slotOptions(slot, slots, chosen, wanted, candidates)}});
  }
  return team;
}

// The game type is shown only when all four slots are filled and each id is found among the
// candidates; otherwise the count form is used, so three filled slots give 3/4명 with valid false,
// and four filled with one unknown id give 4/4명.
Json cardHeader(const EditorSlots& slots, const EditorCandidates& candidates) {
  std::vector<domain::Participant> players;
  for (const auto& id : slots) {
    if (id.empty()) continue;
    if (const auto* candidate = candidates.find(id)) players.push_back(candidate->player());
  }
  const auto filled =
      std::count_if(slots.begin(), slots.end(), [](const auto& id) { return !id.empty(); });
  if (filled == static_cast<long>(kEditorSlots) && players.size() == kEditorSlots) {
    return {{"text", domain::gameTypeLabel(domain::manualGameType(players))}, {"valid", true}};
  }
  return {{"text", std::to_string(filled) + "/4명"}, {"valid", false}};
}

// Walks candidates in first-care order and stops once the limit is reached: five with no text,
// eight with text; anyone chosen on any card is skipped.
std::vector<const EditorCandidate*> editorResults(const std::set<std::string>& chosen,
                                                  const std::string& wanted,
                                                  const EditorCandidates& candidates) {
  const std::size_t limit = wanted.empty() ? kRecommendedResults : kTypedResults;
  std::vector<const EditorCandidate*> results;
  for (const auto& candidate : candidates.ordered) {
    if (results.size() == limit) break;
    const auto& player = candidate.player();
    if (chosen.contains(player.id) || !nameHolds(player.name, wanted)) continue;
    results.push_back(&candidate);
  }
  return results;
}

}  // namespace

// Applies the same trimming and lower-casing the cards use.
bool nameMatches(const std::string& name, const std::string& text) {
  return nameHolds(name, wantedText(text));
}

// The selection is a std::map, so courts come out in ascending number.
std::vector<int> editorCourts(const DirectEditorUi& ui) {
  std::vector<int> courts;
  if (!ui.selection) return courts;
  for (const auto& [court, slots] : *ui.selection) courts.push_back(court);
  return courts;
}

// Builds the chosen set and wanted text itself; presentEditorCard calls the private overload with
// values it already holds.
std::vector<const EditorCandidate*> editorResults(int courtNumber, const DirectEditorUi& ui,
                                                  const EditorCandidates& candidates) {
  return editorResults(chosenEverywhere(ui), wantedText(searchOf(ui, courtNumber)), candidates);
}

// Null while closed. Each mode adds one key of its own: queueDisabled holds while the state has no
// current games yet, the waiting-edit save is disabled while saving runs, and current edit only
// flags itself.
Json presentEditorPanel(const app::EveningState& state, const DirectEditorUi& ui,
                        const EditorCandidates& candidates, const std::string& notice,
                        bool saving) {
  if (!ui.open()) return nullptr;
  const ModeTexts texts = modeTexts(ui.mode);
  Json courts = Json::array();
  for (const int court : editorCourts(ui)) courts.push_back(std::to_string(court));
  Json panel = {
      {"kicker", texts.kicker},
      {"title", texts.title},
      {"description", texts.description},
      {"available", "현재 바로 가능 " + std::to_string(candidates.immediatelyAvailable) + "명"},
      {"courts", std::move(courts)}};
  switch (ui.mode) {
    case EditorMode::NewGames: panel["newGames"] = {{"queueDisabled", !state.matches}}; break;
    case EditorMode::WaitingEdit: panel["waitingEdit"] = {{"saveDisabled", saving}}; break;
    case EditorMode::CurrentEdit: panel["currentEdit"] = true; break;
  }
  if (!notice.empty()) panel["notice"] = notice;
  return panel;
}

Json presentEditorCard(int courtNumber, const DirectEditorUi& ui,
                       const EditorCandidates& candidates) {
  const std::string court = std::to_string(courtNumber);
  const EditorSlots& slots = slotsOf(ui, courtNumber);
  const std::string search = searchOf(ui, courtNumber);
  const std::string wanted = wantedText(search);
  const auto chosen = chosenEverywhere(ui);
  Json card = {{"courtNumber", court},
               {"header", cardHeader(slots, candidates)},
               {"searchLabel", court + "번 코트 선수 검색"},
               {"searchId", "editor-search-" + court},
               {"search", search},
               {"teamA", teamSlots(courtNumber, 0, slots, chosen, wanted, candidates)},
               {"teamB", teamSlots(courtNumber, 2, slots, chosen, wanted, candidates)}};
  // Comparing the optional with the court is false when no box has focus, so the list then needs
  // typed text.
  const bool listShown = ui.focusedSearch == courtNumber || !search.empty();
  if (!listShown) return card;
  Json rows = Json::array();
  for (const auto* candidate : editorResults(chosen, wanted, candidates)) {
    rows.push_back(resultRow(*candidate));
  }
  const bool none = rows.empty();
  // recommended marks the unfiltered list; none is true when nothing passed the filter.
  card["results"] = {{"recommended", wanted.empty()}, {"rows", std::move(rows)}, {"none", none}};
  return card;
}

}  // namespace plumora::screens
