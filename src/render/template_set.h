#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "render/embedded_files.h"

namespace plumora::render {

// A template that is missing or does not parse.
class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The Mustache templates of the screen regions. Each file of the table is a template
// named by its path and usable as a partial by the others ({{> name}}), written into
// the templates that use it once, at start. Rendering is HTML-escaped unless a
// template uses triple braces (render/mustache.h).
class TemplateSet {
 public:
  explicit TemplateSet(std::span<const embedded::File> files);
  ~TemplateSet();
  TemplateSet(const TemplateSet&) = delete;
  TemplateSet& operator=(const TemplateSet&) = delete;

  // Throws RenderError when the template is unknown or fails.
  std::string render(std::string_view name, const nlohmann::json& view) const;

 private:
  struct Library;
  std::unique_ptr<Library> library_;
};

// The templates compiled into the program.
const TemplateSet& builtInTemplates();

}  // namespace plumora::render
