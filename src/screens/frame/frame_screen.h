#pragma once

#include <string_view>
#include <vector>

#include "app/region_sender.h"
#include "render/template_set.h"
#include "screens/console/console_context.h"
#include "screens/frame/frame_view.h"

namespace plumora::screens {

// The operator frame around the views: sidebar, top bar, the operation alert and the
// undo notice; it switches the views and the window's fullscreen state. The views'
// own regions are theirs. Writes no storage itself.
class FrameScreen {
 public:
  explicit FrameScreen(ConsoleContext& context) : context_(context) {}

  // The frame as the console's body, then the sidebar and the top bar.
  std::vector<app::Region> regions(const render::TemplateSet& templates);
  // The operation alert (unless a board dialog holds it back) and the undo notice,
  // shown over the frame and the wizard.
  std::vector<app::Region> overlayRegions(const render::TemplateSet& templates, bool alertShown);
  bool handle(std::string_view action, const domain::Json& args);
  // Escape closes the operation alert; false when none is open.
  bool escape();
  // Asks the desktop whether the window is fullscreen.
  void askFullscreen();

  ConsoleContext& context() { return context_; }

 private:
  ConsoleContext& context_;
};

}  // namespace plumora::screens
