#pragma once

#include "app/operator_session.h"
#include "app/screen.h"
#include "screens/console/console_context.h"
#include "screens/frame/frame_screen.h"
#include "screens/operations/operations_screen.h"
#include "screens/operator_screen_table.h"
#include "screens/phone/phone_publisher.h"
#include "screens/raffle/raffle_dialog.h"
#include "screens/roster/roster_screen.h"
#include "screens/setup/setup_screen.h"

namespace plumora::screens {

// The operator window's own screen: the evening's session, read from the store when
// the screen opens, and what shows of it — the loading screen, the setup wizard or
// the frame with its views, and the dialogs over them. Each intent goes to the part
// whose table holds it; while the raffle is open, only to the raffle. Writes no storage itself; the
// session's effects do.
class ConsoleScreen final : public app::Screen {
 public:
  explicit ConsoleScreen(const ScreenServices& services);
  ~ConsoleScreen() override;

  std::vector<app::Region> regions(const render::TemplateSet& templates) override;
  bool handle(std::string_view action, const domain::Json& args) override;
  void windowStateChanged() override;
  std::vector<domain::Json> takePageCommands() override;

  app::OperatorSession& session() { return session_; }
  const SetupScreen& setup() const { return setup_; }
  const RosterScreen& roster() const { return roster_; }
  OperationsScreen& operations() { return operations_; }
  const RaffleDialog& raffle() const { return raffle_; }

 private:
  bool frameShown() const;
  std::vector<app::Region> bodyRegions(const render::TemplateSet& templates);

  ScreenServices services_;
  app::OperatorSession session_;
  ConsoleContext context_;
  FrameScreen frame_;
  SetupScreen setup_;
  RosterScreen roster_;
  OperationsScreen operations_;
  RaffleDialog raffle_;
  PhonePublisher phone_{context_};
  // Intents render once they are handled; only timers ask for a render themselves.
  bool handlingIntent_ = false;
};

}  // namespace plumora::screens
