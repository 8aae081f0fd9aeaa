/*
 * Renders the placeholder template with its title as the root of the main operator region.
 */
#include "screens/placeholder/placeholder_screen.h"

namespace plumora::screens {

std::vector<app::Region> PlaceholderScreen::regions(const render::TemplateSet& templates) {
  return {{"operator-main", "root", templates.render("placeholder_screen", {{"title", title_}})}};
}

}  // namespace plumora::screens
