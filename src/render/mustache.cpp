/*
 * Compiles Mustache template text once into a tree of nodes and renders that tree against a JSON
 * view. compile walks the text with a stack of open sections, so each tag lands among the children
 * of the innermost one. Renderer then walks the tree with a stack of JSON contexts, pushing one
 * context per section pass. Variables, raw output, sections, inverted sections and comments are
 * handled; partials and delimiter changes are errors, and a template with an error renders
 * nothing.
 */
#include "render/mustache.h"

namespace plumora::render {

struct MustacheTemplate::Node {
  enum class Kind { Text, Escaped, Raw, Section, Inverted };
  Kind kind = Kind::Text;
  // The text of a Text node; empty for every other node.
  std::string text;
  // Dotted names, split once.
  std::vector<std::string> path;
  std::vector<Node> children;
};

namespace {

using Node = MustacheTemplate::Node;
using Json = nlohmann::json;

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Whitespace-only text yields an empty view, which the callers treat as an empty name.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> splitName(std::string_view name) {
  std::vector<std::string> parts;
  // The implicit iterator stays whole. Otherwise "a.b" gives {"a", "b"} and "a..b" gives an empty
  // middle part. The result is never empty, which lookup relies on when it reads path.front().
  if (name == ".") return {"."};
  std::size_t start = 0;
  while (true) {
    const auto dot = name.find('.', start);
    parts.emplace_back(name.substr(start, dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

Node tagNode(Node::Kind kind, std::string_view name) {
  Node node;
  node.kind = kind;
  node.path = splitName(name);
  return node;
}

// Compiles `text` into the children of a root node; an open section at the end, a
// stray closing tag or an unclosed tag is an error.
std::string compile(std::string_view text, std::vector<Node>& root) {
  // Each entry is the list that new nodes go into: the bottom is the root, and the top is the
  // innermost open section.
  std::vector<std::vector<Node>*> open = {&root};
  std::vector<std::string> openNames;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto tag = text.find("{{", at);
    // This is also true when no tag is left, since npos exceeds at, so trailing text becomes the
    // last literal.
    if (tag > at) {
      Node literal;
      literal.text =
          std::string(text.substr(at, tag == std::string_view::npos ? text.size() - at : tag - at));
      open.back()->push_back(std::move(literal));
    }
    if (tag == std::string_view::npos) break;
    const bool triple = text.compare(tag, 3, "{{{") == 0;
    const std::string_view closer = triple ? "}}}" : "}}";
    const auto end = text.find(closer, tag + (triple ? 3 : 2));
    if (end == std::string_view::npos) return "unclosed tag at " + std::to_string(tag);
    std::string_view inside =
        trim(text.substr(tag + (triple ? 3 : 2), end - tag - (triple ? 3 : 2)));
    at = end + closer.size();
    if (triple) {
      open.back()->push_back(tagNode(Node::Kind::Raw, inside));
      continue;
    }
    const bool marked = !inside.empty() &&
                        std::string_view("!&#^/>=").find(inside.front()) != std::string_view::npos;
    const char sigil = marked ? inside.front() : '\0';
    const std::string_view name = trim(inside.substr(marked ? 1 : 0));
    switch (sigil) {
      case '!': break;
      case '&': open.back()->push_back(tagNode(Node::Kind::Raw, name)); break;
      case '#':
      case '^': {
        open.back()->push_back(
            tagNode(sigil == '#' ? Node::Kind::Section : Node::Kind::Inverted, name));
        // Later nodes go into the new section's children. This pointer stays valid because the
        // parent list does not grow while the section is open.
        open.push_back(&open.back()->back().children);
        openNames.emplace_back(name);
        break;
      }
      case '/':
        // The closing name must match the innermost open name as text, so sections close in
        // nesting order.
        if (openNames.empty() || openNames.back() != name) {
          return "unexpected closing tag " + std::string(name);
        }
        open.pop_back();
        openNames.pop_back();
        break;
      case '>':
      // Partials and delimiter changes are refused rather than rendered as text.
      case '=': return "unsupported tag " + std::string(inside);
      default:
        if (name.empty()) return "empty tag at " + std::to_string(tag);
        open.back()->push_back(tagNode(Node::Kind::Escaped, name));
    }
  }
  // Only the innermost unclosed section is named.
  if (!openNames.empty()) return "unclosed section " + openNames.back();
  return {};
}

class Renderer {
 public:
  explicit Renderer(std::string& out) : out_(out) {}

  void render(const std::vector<Node>& nodes, const Json& view) {
    stack_.push_back(&view);
    renderNodes(nodes);
    stack_.pop_back();
  }

 private:
  const Json* lookup(const std::vector<std::string>& path) const {
    if (path.front() == ".") return stack_.back();
    // Only the first name is searched outward from the innermost context. The rest resolve inside
    // that first match with no fallback, so {{a.b}} yields nothing when the nearest a lacks b,
    // even if an outer a has it.
    for (auto item = stack_.rbegin(); item != stack_.rend(); ++item) {
      const Json* found = member(**item, path.front());
      if (!found) continue;
      for (std::size_t i = 1; i < path.size() && found; ++i) found = member(*found, path[i]);
      return found;
    }
    return nullptr;
  }

  static const Json* member(const Json& value, const std::string& name) {
    if (!value.is_object()) return nullptr;
    const auto found = value.find(name);
    return found == value.end() ? nullptr : &*found;
  }

  // Missing values, null, false and empty arrays count as false. 0, empty strings and empty
  // objects still open a section.
  static bool isFalse(const Json* value) {
    return !value || value->is_null() || (value->is_boolean() && !value->get<bool>()) ||
           (value->is_array() && value->empty());
  }

  void renderValue(const Json& value, bool escaped) {
    if (value.is_string()) {
      const auto& text = value.get_ref<const std::string&>();
      if (escaped) {
        appendEscaped(text, out_);
      } else {
        out_ += text;
      }
    } else if (value.is_number()) {
      // Numbers print as JSON, so 3.5 gives "3.5". Booleans, null, objects and arrays print
      // nothing.
      out_ += value.dump();
    }
  }

  void renderNodes(const std::vector<Node>& nodes) {
    for (const Node& node : nodes) {
      switch (node.kind) {
        case Node::Kind::Text: out_ += node.text; break;
        case Node::Kind::Escaped:
        case Node::Kind::Raw:
          if (const Json* value = lookup(node.path)) {
            renderValue(*value, node.kind == Node::Kind::Escaped);
          }
          break;
        case Node::Kind::Section: renderSection(node); break;
        case Node::Kind::Inverted:
          // An inverted section pushes no context, so its children see the enclosing ones.
          if (isFalse(lookup(node.path))) renderNodes(node.children);
          break;
      }
    }
  }

  void renderSection(const Node& node) {
    const Json* value = lookup(node.path);
    if (isFalse(value)) return;
    // Each array entry becomes the context for one pass, so "{{#xs}}{{.}}{{/xs}}" over [1, 2]
    // renders "12".
    if (value->is_array()) {
      for (const Json& entry : *value) {
        stack_.push_back(&entry);
        renderNodes(node.children);
        stack_.pop_back();
      }
      return;
    }
    // Any other true value (an object, number, string or true) becomes the context for a single
    // pass.
    stack_.push_back(value);
    renderNodes(node.children);
    stack_.pop_back();
  }

  std::string& out_;
  std::vector<const Json*> stack_;
};

}  // namespace

MustacheTemplate::MustacheTemplate(std::string_view text) {
  error_ = compile(text, nodes_);
  // A partly built tree is dropped, so render writes nothing for a template with an error.
  if (!error_.empty()) nodes_.clear();
}

MustacheTemplate::~MustacheTemplate() = default;
MustacheTemplate::MustacheTemplate(MustacheTemplate&&) noexcept = default;
MustacheTemplate& MustacheTemplate::operator=(MustacheTemplate&&) noexcept = default;

void MustacheTemplate::render(const nlohmann::json& view, std::string& out) const {
  if (!error_.empty()) return;
  // Appends to out and keeps whatever it already holds.
  Renderer(out).render(nodes_, view);
}

void appendEscaped(std::string_view text, std::string& out) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      case '\'': entity = "&apos;"; break;
      default: continue;
    }
    // Copies the run of plain text before the special character in one append.
    out.append(text, plain, i - plain);
    out += entity;
    plain = i + 1;
  }
  // Example: "a<b" appends "a", then "&lt;", then the trailing "b" here.
  out.append(text, plain, std::string_view::npos);
}

}  // namespace plumora::render
