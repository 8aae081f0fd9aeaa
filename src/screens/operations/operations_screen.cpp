#include "screens/operations/operations_screen.h"

#include "screens/operations/operations_view.h"

namespace plumora::screens {

std::vector<app::Region> OperationsScreen::regions(const render::TemplateSet& templates,
                                                   bool manual) {
  if (manual) {
    return {
        {"frame-view", "console-body", templates.render("manual_view", domain::Json::object())}};
  }
  return {{"frame-view", "console-body",
           templates.render("operations_view",
                            presentOperationsHeading(context_.session.actionNotice()))}};
}

}  // namespace plumora::screens
