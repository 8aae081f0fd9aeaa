#pragma once

#include <vector>

#include "app/region_sender.h"
#include "render/template_set.h"
#include "screens/console/console_context.h"

namespace plumora::screens {

// The views `operations` (the dashboard) and `manual` (the match board alone) inside
// the frame. Writes no storage itself.
class OperationsScreen {
 public:
  explicit OperationsScreen(ConsoleContext& context) : context_(context) {}

  std::vector<app::Region> regions(const render::TemplateSet& templates, bool manual);

 private:
  ConsoleContext& context_;
};

}  // namespace plumora::screens
