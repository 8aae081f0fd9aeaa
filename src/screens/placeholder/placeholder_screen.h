#pragma once

#include <string>

#include "app/screen.h"

namespace plumora::screens {

// A screen of the selector that is not built yet: its name and the way back to the
// operator screen.
class PlaceholderScreen final : public app::Screen {
 public:
  explicit PlaceholderScreen(std::string title) : title_(std::move(title)) {}

  std::vector<app::Region> regions(const render::TemplateSet& templates) override;
  bool handle(std::string_view, const domain::Json&) override { return false; }

 private:
  std::string title_;
};

}  // namespace plumora::screens
