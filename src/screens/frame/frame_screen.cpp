/*
 * Builds the operator frame's regions and answers its actions, all through the shared
 * ConsoleContext. regions() renders the console body, the sidebar's parts and the top bar. The
 * first-care list and roster overview go through context_.cached, each with a key and a revision.
 * overlayRegions() renders the alert and undo notice on their own, so they can also sit over the
 * wizard. handle() looks the action up in the frame's intents table, escape() closes the alert,
 * and askFullscreen() refreshes the fullscreen flag that the top bar reads.
 */
#include "screens/frame/frame_screen.h"

#include "app/operations_backup.h"
#include "app/root_operations.h"
#include "screens/frame/frame_intents.h"
#include "screens/phone/phone_publisher.h"

namespace plumora::screens {

std::vector<app::Region> FrameScreen::regions(const render::TemplateSet& templates) {
  auto& session = context_.session;
  const EveningDerived& derived = context_.derived();
  // The care list is tied to derived.revision because it reads derived standings; the roster
  // overview is tied to rosterRevision because it reads only the roster.
  const std::string& care = context_.cached("sidebar-care", derived.revision, [&] {
    return templates.render("sidebar_care", presentFirstCare(derived));
  });
  const std::string& overview = context_.cached("sidebar-roster", session.rosterRevision(), [&] {
    return templates.render("sidebar_roster", presentRosterOverview(session.state()));
  });
  const domain::Json none = domain::Json::object();
  // Each entry names its region, the region it is placed into, and its markup; parents come before
  // their children, for example console-body before frame-sidebar before sidebar-care.
  return {{"console-body", "operator-main", templates.render("frame_screen", none)},
          {"frame-sidebar", "console-body", templates.render("frame_sidebar", none)},
          {"sidebar-care", "frame-sidebar", care},
          {"sidebar-roster", "frame-sidebar", overview},
          {"sidebar-backup", "frame-sidebar",
           templates.render("sidebar_backup", presentBackupChip(session.backup().state(),
                                                                session.backup().shownRevision()))},
          {"sidebar-phone", "frame-sidebar",
           templates.render("sidebar_phone",
                            presentPhoneControl(context_.services.phone, context_.phoneQrShown))},
          {"frame-top", "console-body",
           templates.render("frame_top",
                            presentTopBar(session.state(), derived, context_.fullscreen))}};
}

std::vector<app::Region> FrameScreen::overlayRegions(const render::TemplateSet& templates,
                                                     bool alertShown) {
  auto& session = context_.session;
  // The undo notice belongs to the frame; the wizard replaces the frame while it is shown.
  static const std::optional<app::UndoSnapshot> none;
  // While setup is open, the notice gets an empty snapshot, so presentUndoNotice yields null and
  // the template shows no notice.
  const auto& undo = session.setupOpen() ? none : session.undoPoint();
  // The caller's flag decides here, not session.alert() alone: with alertShown false the alert
  // region renders null even when an alert is open.
  const domain::Json alert = alertShown ? presentAlert(session.alert()) : domain::Json(nullptr);
  return {{"console-alert", "operator-main", templates.render("frame_alert", {{"alert", alert}})},
          {"console-undo", "operator-main",
           templates.render("frame_undo", {{"undo", presentUndoNotice(undo)}})}};
}

bool FrameScreen::handle(std::string_view action, const domain::Json& args) {
  return dispatchIntent(frameIntents(), *this, action, args);
}

bool FrameScreen::escape() {
  // Returning false tells the caller that Escape was not consumed here.
  if (!context_.session.alert()) return false;
  context_.session.closeAlert();
  return true;
}

void FrameScreen::askFullscreen() {
  const auto& services = context_.services;
  // The flag changes only when the query returns a value; otherwise the last known state stays.
  if (const auto now = app::isOwnFullscreen(services.windows, services.label)) {
    context_.fullscreen = *now;
  }
}

}  // namespace plumora::screens
