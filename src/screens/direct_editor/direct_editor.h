#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/region_sender.h"
#include "board/direct_games.h"
#include "platform/scheduler.h"
#include "render/template_set.h"
#include "screens/console/console_context.h"
#include "screens/direct_editor/direct_editor_ui.h"

namespace plumora::screens {

// The direct-game editor inside the match board: opens in one of its three modes,
// keeps the picks, the search texts and the focused search box, and asks before a
// participant in play elsewhere is picked. Saving hands the picks to the board
// operations. Writes no storage itself.
class DirectEditor {
 public:
  // A search box's results stay this long after it loses the focus, so that a press on
  // a result lands first.
  static constexpr std::int64_t kBlurDelayMs = 140;

  explicit DirectEditor(ConsoleContext& context);
  ~DirectEditor();
  DirectEditor(const DirectEditor&) = delete;
  DirectEditor& operator=(const DirectEditor&) = delete;

  // Each opener does nothing when its button could not have been pressed.
  void openNewGames();
  void openWaitingEdit(int courtNumber, std::size_t index);
  void openCurrentEdit(int courtNumber);
  void close();

  // The panel (empty while closed), then one region per court card.
  std::vector<app::Region> regions(const render::TemplateSet& templates);
  bool handle(std::string_view action, const domain::Json& args);

  const DirectEditorUi& ui() const { return ui_; }
  DirectEditorUi& ui() { return ui_; }
  ConsoleContext& context() { return context_; }

  // Picks a search result for the court's first empty slot.
  void pick(int courtNumber, const std::string& participantId);
  // Puts the participant (or no one) into a slot, after the question when they are in
  // play on a court.
  void setSlot(int courtNumber, std::size_t slot, const std::string& participantId);
  // Saves the picks of new direct games; the panel closes when they were saved.
  void saveNewGames(board::DirectSaveMode mode);
  // "수정 저장" and "현재 경기 수정 저장": the edited game goes through its safe save.
  void saveEdit();
  // The safe save filled empty places from a recommendation.
  void showSlots(int courtNumber, const matching::SlotIds& slots);
  // Told whenever an open panel closes.
  void setClosedHook(std::function<void()> closed) { closed_ = std::move(closed); }
  void searchFocused(int courtNumber);
  void searchLeft(int courtNumber);
  // The picks stand on the courts and on the participants they hold: a change of the
  // court setup, or a participant of the picks who rests, goes home or is removed
  // closes the panel. Any other change leaves the picks and refreshes the lists.
  void followEvening();

 private:
  void opened(DirectEditorUi ui, app::OperatorView view);
  bool confirmPlayingElsewhere(const std::string& participantId, int courtNumber);
  std::string cardKey(int courtNumber, std::uint64_t derivedRevision) const;

  ConsoleContext& context_;
  DirectEditorUi ui_;
  std::function<void()> closed_;
  platform::TimerId blurTimer_ = 0;
  platform::TimerId scrollTimer_ = 0;
  std::map<int, std::pair<std::string, std::string>> renderedCards_;
  // What the panel was opened on, and the statuses it last saw.
  std::optional<domain::CourtSettings> openedCourts_;
  std::unordered_map<std::string, domain::ParticipantStatus> seenStatuses_;
};

}  // namespace plumora::screens
