#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/court_commands.h"
#include "app/region_sender.h"
#include "platform/scheduler.h"
#include "render/template_set.h"
#include "screens/console/console_context.h"
#include "screens/direct_editor/direct_editor.h"
#include "screens/operations/board_dialogs.h"
#include "screens/operations/board_inputs.h"

namespace plumora::screens {

// The views `operations` (the dashboard, then the match board) and `manual` (the
// match board alone) inside the frame, with the direct-game editor and the board's
// dialogs. Keeps what only the screen knows (the highlighted court, the editor);
// every button calls a command of the session. Writes no storage itself.
class OperationsScreen {
 public:
  // A pressed court card stays highlighted this long after the last press.
  static constexpr std::int64_t kHighlightMs = 920;

  explicit OperationsScreen(ConsoleContext& context);
  ~OperationsScreen();
  OperationsScreen(const OperationsScreen&) = delete;
  OperationsScreen& operator=(const OperationsScreen&) = delete;

  // The view inside the frame, then its parts.
  std::vector<app::Region> regions(const render::TemplateSet& templates, bool manual);
  // The board's modal dialogs that show now, in the order they wait for each other.
  app::Region dialogRegion(const render::TemplateSet& templates);
  // The adjustment inbox, docked over every view of the frame while a game needs it.
  app::Region inboxRegion(const render::TemplateSet& templates, bool frameShown);
  // Which board dialogs are pending: the operation alert waits behind the others.
  PendingBoardDialogs pendingDialogs() const;
  bool handle(std::string_view action, const domain::Json& args);
  // The board dialogs' and the inbox's actions, whichever view is shown.
  bool handleOverlay(std::string_view action, const domain::Json& args);
  // Escape answers the board dialog that shows; false when none does.
  bool escape();

  bool inboxOpen() const { return inboxOpen_; }
  void setInboxOpen(bool open) { inboxOpen_ = open; }

  void pressCourt(int courtNumber);
  void answerEndGamePrompt(app::EndGameAnswer answer);
  void scrollToBoard();
  std::optional<int> highlightedCourt() const { return highlighted_; }
  // The court of the end-game prompt, while one is open.
  std::optional<int> endGamePromptCourt() const;
  BoardScreenInputs inputs();

  DirectEditor& editor() { return editor_; }
  const DirectEditor& editor() const { return editor_; }
  ConsoleContext& context() { return context_; }

 private:
  std::vector<app::Region> dashboardRegions(const render::TemplateSet& templates,
                                            const BoardScreenInputs& inputs);
  std::vector<app::Region> boardRegions(const render::TemplateSet& templates,
                                        const BoardScreenInputs& inputs);

  ConsoleContext& context_;
  DirectEditor editor_;
  std::optional<int> highlighted_;
  platform::TimerId highlightTimer_ = 0;
  bool inboxOpen_ = false;
};

}  // namespace plumora::screens
