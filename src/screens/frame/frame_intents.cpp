/*
 * Maps the frame's named actions to handlers working on the FrameScreen's console context:
 * switching views, the rounds setting, fullscreen, undo, alerts and the phone board. Handlers
 * whose arguments are missing or unknown do nothing.
 */
#include "screens/frame/frame_intents.h"

#include "app/intent_args.h"
#include "app/matching_commands.h"
#include "app/root_operations.h"
#include "phone/phone_board.h"
#include "screens/frame/frame_screen.h"

namespace plumora::screens {
namespace {

using app::OperatorView;
using domain::Json;

constexpr const char* kFullscreenTitle = "전체화면으로 전환하지 못했어요";
constexpr const char* kFullscreenMessage = "전체화면 전환을 완료하지 못했어요.";
constexpr const char* kFullscreenDetail = "창을 다시 선택한 뒤 전체화면 버튼을 눌러 주세요.";

// Only three view names are recognised; any other, or an absent one read as empty, gives none.
std::optional<OperatorView> viewNamed(const std::string& name) {
  if (name == "operations") return OperatorView::Operations;
  if (name == "players") return OperatorView::Players;
  if (name == "manual") return OperatorView::Manual;
  return std::nullopt;
}

void showView(FrameScreen& screen, const Json& args) {
  const auto view = viewNamed(app::textArg(args, "view").value_or(""));
  if (!view) return;
  auto& session = screen.context().session;
  session.run([&] { session.setView(*view); });
}

// Both rounds selectors set the one number of rounds of the matching commands.
void chooseRounds(FrameScreen& screen, const Json& args) {
  if (const auto rounds = app::intArg(args, "value")) {
    screen.context().session.matching().setWaitingRounds(*rounds);
  }
}

// While the wizard is shown the failure is told by the system's own alert.
void toggleFullscreen(FrameScreen& screen, const Json&) {
  ConsoleContext& context = screen.context();
  const auto& services = context.services;
  // A returned value is the new fullscreen state and is kept in the context; no value means the
  // toggle failed.
  if (const auto now = app::toggleOwnFullscreen(services.windows, services.label)) {
    context.fullscreen = *now;
    return;
  }
  // The wizard path joins message and detail with a newline and drops the title; otherwise the
  // session alert gets title, message and detail separately.
  if (context.session.setupOpen()) {
    services.dialogs.alert(std::string(kFullscreenMessage) + "\n" + kFullscreenDetail);
  } else {
    context.session.showAlert(kFullscreenTitle, kFullscreenMessage, kFullscreenDetail);
  }
}

void undo(FrameScreen& screen, const Json&) { screen.context().session.undoLast(); }

void dismissUndo(FrameScreen& screen, const Json&) { screen.context().session.dismissUndo(); }

void closeAlert(FrameScreen& screen, const Json&) { screen.context().session.closeAlert(); }

void turnPhoneBoardOn(FrameScreen& screen, const Json&) {
  // Without a phone board service the on action does nothing.
  if (auto* board = screen.context().services.phone) board->turnOn();
}

void turnPhoneBoardOff(FrameScreen& screen, const Json&) {
  // The QR flag is cleared even when no phone board exists, so turning off always hides the code.
  screen.context().phoneQrShown = false;
  if (auto* board = screen.context().services.phone) board->turnOff();
}

void togglePhoneQr(FrameScreen& screen, const Json&) {
  // Only flips the flag; it neither checks nor turns on the phone board.
  screen.context().phoneQrShown = !screen.context().phoneQrShown;
}

constexpr Intent<FrameScreen> kFrameIntents[] = {
    {"phone-board-on", turnPhoneBoardOn},
    {"phone-board-off", turnPhoneBoardOff},
    {"phone-board-qr", togglePhoneQr},
    {"show-view", showView},
    {"set-rounds", chooseRounds},
    {"toggle-fullscreen", toggleFullscreen},
    {"undo", undo},
    {"dismiss-undo", dismissUndo},
    {"close-alert", closeAlert},
};

}  // namespace

std::span<const Intent<FrameScreen>> frameIntents() { return kFrameIntents; }

}  // namespace plumora::screens
