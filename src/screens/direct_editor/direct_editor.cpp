/*
 * Drives the direct-game editor panel. The openers build the picks for a mode and snapshot the
 * court setup and participant statuses; intents change the picks through setSlot and pick; the
 * saves hand them to the session's edit and waiting-game operations. followEvening runs before
 * each render and intent and closes the panel once the picks no longer stand. Both timers capture
 * this and are cancelled on destruction.
 */
#include "screens/direct_editor/direct_editor.h"

#include <algorithm>
#include <unordered_map>

#include "app/intent_args.h"
#include "app/queue_commands.h"
#include "app/safe_editing.h"
#include "screens/direct_editor/direct_editor_rules.h"
#include "screens/direct_editor/direct_editor_view.h"
#include "screens/direct_editor/editor_intents.h"
#include "screens/operations/board_scroll.h"

namespace plumora::screens {
namespace {

std::string courtSelector(const char* prefix, int courtNumber) {
  // For example, ("editor-search-", 3) gives "#editor-search-3".
  return std::string("#") + prefix + std::to_string(courtNumber);
}

}  // namespace

DirectEditor::DirectEditor(ConsoleContext& context) : context_(context) {}

DirectEditor::~DirectEditor() {
  context_.services.scheduler.cancel(blurTimer_);
  context_.services.scheduler.cancel(scrollTimer_);
}

void DirectEditor::opened(DirectEditorUi ui, app::OperatorView view) {
  context_.services.scheduler.cancel(blurTimer_);
  ui_ = std::move(ui);
  auto& session = context_.session;
  // Snapshots that followEvening measures later changes of the court setup and statuses against.
  openedCourts_ = session.state().courtSettings;
  seenStatuses_.clear();
  for (const auto& participant : session.state().roster) {
    seenStatuses_.emplace(participant.id, participant.status);
  }
  session.run([&] {
    session.setView(view);
    session.showNotice("");
  });
  const auto courts = editorCourts(ui_);
  // Focus goes to the first court's search box; with no courts nothing is focused.
  if (!courts.empty()) context_.focus(courtSelector("editor-search-", courts.front()));
  context_.services.scheduler.cancel(scrollTimer_);
  // A timer callback runs outside intent handling, so it asks for a render itself.
  scrollTimer_ = context_.services.scheduler.after(kBoardScrollDelayMs, [this] {
    scrollTimer_ = 0;
    context_.scrollIntoView(kMatchBoardSelector);
    if (context_.services.changed) context_.services.changed();
  });
}

void DirectEditor::openNewGames() {
  const auto& state = context_.session.state();
  // Needs court settings and at least kFewestForDirectGames participants; any edit in progress is
  // closed first.
  if (!state.courtSettings || state.roster.size() < kFewestForDirectGames) return;
  context_.session.edits().closeEdit();
  opened(newGamesEditor(state.courtSettings->numbers), app::OperatorView::Manual);
}

void DirectEditor::openWaitingEdit(int courtNumber, std::size_t index) {
  auto ui = waitingGameEditor(context_.session.state(), courtNumber, index);
  // No editor when the court has no queue or the index is past its end.
  if (!ui) return;
  context_.session.edits().editWaitingGame(courtNumber, ui->targetMatchId);
  opened(std::move(*ui), app::OperatorView::Operations);
}

void DirectEditor::openCurrentEdit(int courtNumber) {
  auto ui = currentGameEditor(context_.session.state(), courtNumber);
  if (!ui) return;
  context_.session.edits().editCurrentGame(courtNumber);
  opened(std::move(*ui), app::OperatorView::Operations);
}

void DirectEditor::close() {
  context_.services.scheduler.cancel(blurTimer_);
  // Read before the reset, so the hook is told only when a panel was open.
  const bool wasOpen = ui_.open();
  ui_ = DirectEditorUi{};
  // Dropping the rendered cards makes the next opening render every card anew.
  renderedCards_.clear();
  openedCourts_.reset();
  seenStatuses_.clear();
  context_.session.edits().closeEdit();
  if (wasOpen && closed_) closed_();
}

void DirectEditor::saveEdit() {
  // Only the target court's four slots are saved; in new-games mode neither branch below runs.
  if (!ui_.open() || !ui_.selection->contains(ui_.targetCourt)) return;
  const EditorSlots& slots = ui_.selection->at(ui_.targetCourt);
  const matching::SlotIds picks{slots[0], slots[1], slots[2], slots[3]};
  auto& edits = context_.session.edits();
  if (ui_.mode == EditorMode::WaitingEdit) edits.checkWaitingGameEdit(true, picks);
  if (ui_.mode == EditorMode::CurrentEdit) edits.saveCurrentGameEdit(picks);
}

void DirectEditor::showSlots(int courtNumber, const matching::SlotIds& slots) {
  if (!ui_.selection || !ui_.selection->contains(courtNumber)) return;
  auto& card = (*ui_.selection)[courtNumber];
  for (std::size_t slot = 0; slot < kEditorSlots; ++slot) card[slot] = slots[slot];
}

void DirectEditor::saveNewGames(board::DirectSaveMode mode) {
  if (!ui_.open() || ui_.mode != EditorMode::NewGames) return;
  // A save that is refused leaves the panel open with its picks and says why.
  context_.session.waitingGames().saveDirectGames(*ui_.selection, mode);
}

void DirectEditor::followEvening() {
  if (!ui_.open()) return;
  const auto& state = context_.session.state();
  std::unordered_map<std::string, domain::ParticipantStatus> now;
  for (const auto& participant : state.roster) now.emplace(participant.id, participant.status);
  bool stands = state.courtSettings == openedCourts_;
  for (const auto& [court, slots] : *ui_.selection) {
    for (const auto& id : slots) {
      if (id.empty()) continue;
      const auto found = now.find(id);
      const auto seen = seenStatuses_.find(id);
      // Changed: first seen now, gone from the roster, or another status than last time. Gone:
      // missing or not Available. Picked while Available and now Resting closes the panel; Resting
      // to Available leaves it.
      const bool changed =
          seen == seenStatuses_.end() || found == now.end() || found->second != seen->second;
      const bool gone = found == now.end() || found->second != domain::ParticipantStatus::Available;
      // Someone picked while resting stays picked; resting or going home since is a change.
      stands = stands && !(changed && gone);
    }
  }
  // Remembered on every call, so the next check compares with this one, not with the opening.
  seenStatuses_ = std::move(now);
  if (!stands) close();
}

bool DirectEditor::confirmPlayingElsewhere(const std::string& participantId, int courtNumber) {
  const auto& state = context_.session.state();
  for (const auto& game : currentGamesOf(state)) {
    // Only games in the Playing phase count; a Ready game on another court asks nothing.
    if (domain::courtPhase(game) != domain::CourtPhase::Playing) continue;
    for (const auto* team : {&game.teamA, &game.teamB}) {
      for (const auto& player : *team) {
        if (player.id != participantId) continue;
        // An empty name gets a generic wording; the first such game found decides, by the dialog's
        // answer.
        const std::string name = player.name.empty() ? "선택한 참가자" : player.name;
        return context_.services.dialogs.confirm(
            name + "님은 현재 " + std::to_string(game.courtNumber) +
            "번 코트에서 경기 중입니다.\n현재 경기는 그대로 유지하고, 종료 후 " +
            std::to_string(courtNumber) + "번 코트 직접 대진에 예약할까요?");
      }
    }
  }
  return true;
}

void DirectEditor::setSlot(int courtNumber, std::size_t slot, const std::string& participantId) {
  if (!mayChoose(ui_, courtNumber, slot, participantId)) return;
  auto& session = context_.session;
  const auto& roster = session.state().roster;
  // An empty id clears the slot; any other must be on the roster.
  const bool known =
      participantId.empty() || std::any_of(roster.begin(), roster.end(),
                                           [&](const auto& p) { return p.id == participantId; });
  if (!known) return;
  std::string& place = (*ui_.selection)[courtNumber][slot];
  // The question is asked only when a different, non-empty participant goes in; declining leaves
  // the slot as it was.
  if (place != participantId && !participantId.empty() &&
      !confirmPlayingElsewhere(participantId, courtNumber)) {
    return;
  }
  place = participantId;
  session.run([&] { session.showNotice(""); });
}

void DirectEditor::pick(int courtNumber, const std::string& participantId) {
  if (!ui_.selection || !ui_.selection->contains(courtNumber) || participantId.empty()) return;
  const auto slot = firstEmptySlot(ui_, courtNumber);
  auto& session = context_.session;
  // All four slots filled: only a notice asking to empty one first.
  if (!slot) {
    session.run([&] {
      session.showNotice(std::to_string(courtNumber) +
                         "번 코트의 네 자리가 모두 찼어요. 바꿀 자리를 먼저 비워 주세요.");
    });
    return;
  }
  const std::string before = (*ui_.selection)[courtNumber][*slot];
  setSlot(courtNumber, *slot, participantId);
  // The slot was empty, so an unchanged slot means setSlot refused; the search text then stays as
  // typed.
  if ((*ui_.selection)[courtNumber][*slot] == before) return;
  ui_.searchText[courtNumber].clear();
  // The focused box keeps its own value through a re-render, so it is emptied explicitly and keeps
  // the focus for the next pick.
  context_.setValue(courtSelector("editor-search-", courtNumber), "");
  context_.focus(courtSelector("editor-search-", courtNumber));
}

void DirectEditor::searchFocused(int courtNumber) {
  if (!ui_.selection || !ui_.selection->contains(courtNumber)) return;
  // Cancels a pending blur, so focusing a box right after leaving one keeps the new focus.
  context_.services.scheduler.cancel(blurTimer_);
  blurTimer_ = 0;
  ui_.focusedSearch = courtNumber;
}

void DirectEditor::searchLeft(int courtNumber) {
  context_.services.scheduler.cancel(blurTimer_);
  blurTimer_ = context_.services.scheduler.after(kBlurDelayMs, [this, courtNumber] {
    blurTimer_ = 0;
    // If another box took the focus within kBlurDelayMs, that focus is kept.
    if (ui_.focusedSearch != courtNumber) return;
    ui_.focusedSearch.reset();
    if (context_.services.changed) context_.services.changed();
  });
}

std::string DirectEditor::cardKey(int courtNumber, std::uint64_t derivedRevision) const {
  std::string key = std::to_string(derivedRevision);
  for (const auto& [court, slots] : *ui_.selection) {
    // Every court's picks enter each card's key, so a pick on one court renders all cards again;
    // the separators keep ids apart, so "ab","" and "a","b" differ.
    for (const auto& id : slots) key += '\x1f' + id;
  }
  const auto search = ui_.searchText.find(courtNumber);
  key += '\x1e';
  if (search != ui_.searchText.end()) key += search->second;
  key += ui_.focusedSearch == courtNumber ? "+focus" : "";
  return key;
}

std::vector<app::Region> DirectEditor::regions(const render::TemplateSet& templates) {
  // Runs first, so a panel whose picks no longer stand renders closed.
  followEvening();
  auto& session = context_.session;
  const EveningDerived& derived = context_.derived();
  if (!ui_.open()) {
    return {{"board-editor", "frame-view", templates.render("board_editor", {{"panel", nullptr}})}};
  }
  const EditorCandidates candidates = editorCandidates(session.state(), derived);
  std::vector<app::Region> regions = {
      {"board-editor", "frame-view",
       templates.render(
           "board_editor",
           {{"panel", presentEditorPanel(session.state(), ui_, candidates, session.actionNotice(),
                                         session.edits().progress().has_value())}})}};
  for (const int court : editorCourts(ui_)) {
    std::string key = cardKey(court, derived.revision);
    auto& rendered = renderedCards_[court];
    // An empty stored markup also renders, which covers a card shown for the first time.
    if (rendered.first != key || rendered.second.empty()) {
      rendered.second = templates.render("editor_court", presentEditorCard(court, ui_, candidates));
      rendered.first = std::move(key);
    }
    regions.push_back({"editor-court-" + std::to_string(court), "board-editor", rendered.second});
  }
  return regions;
}

bool DirectEditor::handle(std::string_view action, const domain::Json& args) {
  // Runs before dispatch, so no intent acts on picks that no longer stand.
  followEvening();
  return dispatchIntent(editorIntents(), *this, action, args);
}

}  // namespace plumora::screens
