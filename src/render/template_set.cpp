/*
 * Builds a library that maps names to compiled templates from a table of embedded files, and
 * renders a named template against a JSON view on demand. Before compiling, each {{> name}}
 * partial's text is written into the templates that use it. Every file is compiled, including ones
 * used only as partials. A compile failure is kept and only reported when that template is
 * rendered.
 */
#include "render/template_set.h"

#include <map>
#include <regex>

#include "render/mustache.h"

namespace plumora::render {

namespace {

const std::regex& partialTag() {
  // Only names made of letters, digits, _ and - match, with optional spaces inside the braces; a
  // tag naming anything else stays in the text as written.
  static const std::regex tag(R"(\{\{>\s*([A-Za-z0-9_-]+)\s*\}\})");
  return tag;
}

// Partials are written into the templates that use them once, at start, so a render
// parses nothing. A partial that names itself (directly or not) stops expanding.
std::string expandPartials(const std::string& text,
                           const std::map<std::string, std::string, std::less<>>& sources,
                           int depth = 0) {
  std::string expanded;
  auto last = text.cbegin();
  for (std::sregex_iterator tag(text.begin(), text.end(), partialTag()), end; tag != end; ++tag) {
    expanded.append(last, (*tag)[0].first);
    const auto found = sources.find((*tag)[1].str());
    // An unknown name, and any tag met at depth 8, is replaced by nothing: a partial that includes
    // itself, expanded on its own, appears nine times, at depths 0 to 8.
    if (found != sources.end() && depth < 8) {
      expanded += expandPartials(found->second, sources, depth + 1);
    }
    last = (*tag)[0].second;
  }
  expanded.append(last, text.cend());
  return expanded;
}

}  // namespace

struct TemplateSet::Library {
  std::map<std::string, MustacheTemplate, std::less<>> templates;
};

TemplateSet::TemplateSet(std::span<const embedded::File> files)
    : library_(std::make_unique<Library>()) {
  std::map<std::string, std::string, std::less<>> sources;
  // When two files share a path, emplace keeps the first.
  for (const auto& file : files) sources.emplace(file.path, file.bytes);
  for (const auto& [name, text] : sources) {
    library_->templates.emplace(name, MustacheTemplate(expandPartials(text, sources)));
  }
}

TemplateSet::~TemplateSet() = default;

std::string TemplateSet::render(std::string_view name, const nlohmann::json& view) const {
  const auto found = library_->templates.find(name);
  if (found == library_->templates.end()) {
    throw RenderError("unknown template " + std::string(name));
  }
  const MustacheTemplate& compiled = found->second;
  if (!compiled.error().empty()) {
    throw RenderError("template " + std::string(name) + ": " + compiled.error());
  }
  std::string html;
  compiled.render(view, html);
  return html;
}

const TemplateSet& builtInTemplates() {
  // Built on the first call and shared for the rest of the run.
  static const TemplateSet templates(embedded::templateFiles());
  return templates;
}

}  // namespace plumora::render
