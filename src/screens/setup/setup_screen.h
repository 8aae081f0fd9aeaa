#pragma once

#include <string_view>
#include <vector>

#include "app/region_sender.h"
#include "render/template_set.h"
#include "screens/console/console_context.h"
#include "screens/setup/setup_view.h"

namespace plumora::screens {

// The setup wizard and the previous-evening dialog of the operator console. Keeps the
// wizard's fields; applying a setup and starting or continuing an evening are the
// session's commands. Writes no storage itself.
class SetupScreen {
 public:
  explicit SetupScreen(ConsoleContext& context) : context_(context) {}

  // At start-up: the fields follow the stored settings.
  void fillFromStored();
  // "코트 설정 변경": the wizard opens on the running settings.
  void openForEdit();
  // A new evening enters at step 1; the last field values stay.
  void openForNewEvening();

  // The wizard as the console's body, then its card.
  std::vector<app::Region> regions(const render::TemplateSet& templates);
  // The previous-evening dialog (empty while the start is settled).
  app::Region promptRegion(const render::TemplateSet& templates);
  // The restore dialog of a newer backup (empty while none waits), over the wizard
  // and the frame alike.
  app::Region backupRegion(const render::TemplateSet& templates);
  bool handle(std::string_view action, const domain::Json& args);

  const SetupUi& ui() const { return ui_; }
  SetupUi& ui() { return ui_; }
  ConsoleContext& context() { return context_; }

 private:
  ConsoleContext& context_;
  SetupUi ui_;
};

}  // namespace plumora::screens
