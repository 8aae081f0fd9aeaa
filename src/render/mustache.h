#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace plumora::render {

// A logic-less template in the Mustache notation, compiled once and rendered straight
// from a JSON view: {{name}} (HTML-escaped), {{{name}}} and {{& name}} (as they are),
// {{#name}}...{{/name}} (once for an object or any other true value, once per entry
// of a list), {{^name}}...{{/name}} (when the value is missing, null, false or an
// empty list), {{.}} (the current value), dotted names and {{! comments}}. Names are
// looked up from the innermost section outwards. A number shows as JSON writes it;
// booleans, null, objects and lists show nothing. Partials are not resolved here.
class MustacheTemplate {
 public:
  explicit MustacheTemplate(std::string_view text);
  ~MustacheTemplate();
  MustacheTemplate(MustacheTemplate&&) noexcept;
  MustacheTemplate& operator=(MustacheTemplate&&) noexcept;

  // Empty when the text compiled.
  const std::string& error() const { return error_; }
  // Appends the rendering to `out`; nothing when the template did not compile.
  void render(const nlohmann::json& view, std::string& out) const;

  struct Node;

 private:
  std::vector<Node> nodes_;
  std::string error_;
};

// The HTML escape of text shown in a page: & < > " and ' become entities.
void appendEscaped(std::string_view text, std::string& out);

}  // namespace plumora::render
