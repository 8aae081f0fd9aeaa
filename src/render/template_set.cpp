#include "render/template_set.h"

#include <kainjow/mustache.hpp>
#include <map>
#include <regex>
#include <tuple>

namespace plumora::render {

namespace mustache = kainjow::mustache;

namespace {

// Members are moved into place; kainjow copies whole subtrees on set() and push_back().
mustache::data toData(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      mustache::data object{mustache::data::type::object};
      for (const auto& [key, member] : value.get_ref<const nlohmann::json::object_t&>()) {
        object[key] = toData(member);
      }
      return object;
    }
    case nlohmann::json::value_t::array: {
      mustache::data list{mustache::data::type::list};
      // The list was made just above and is not const: appending in place spares the
      // deep copy that push_back() makes of every entry.
      auto& entries = const_cast<mustache::list&>(list.list_value());
      entries.reserve(value.size());
      for (const auto& entry : value) entries.push_back(toData(entry));
      return list;
    }
    case nlohmann::json::value_t::string: return mustache::data{value.get<std::string>()};
    case nlohmann::json::value_t::boolean: return mustache::data{value.get<bool>()};
    case nlohmann::json::value_t::null: return mustache::data{false};
    default: return mustache::data{value.dump()};
  }
}

const std::regex& partialTag() {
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
  std::map<std::string, mustache::mustache, std::less<>> templates;
};

TemplateSet::TemplateSet(std::span<const embedded::File> files)
    : library_(std::make_unique<Library>()) {
  std::map<std::string, std::string, std::less<>> sources;
  for (const auto& file : files) sources.emplace(file.path, file.bytes);
  for (const auto& [name, text] : sources) {
    library_->templates.emplace(std::piecewise_construct, std::forward_as_tuple(name),
                                std::forward_as_tuple(expandPartials(text, sources)));
  }
}

TemplateSet::~TemplateSet() = default;

std::string TemplateSet::render(std::string_view name, const nlohmann::json& view) const {
  const auto found = library_->templates.find(name);
  if (found == library_->templates.end()) {
    throw RenderError("unknown template " + std::string(name));
  }
  mustache::mustache& compiled = found->second;
  if (!compiled.is_valid()) {
    throw RenderError("template " + std::string(name) + ": " + compiled.error_message());
  }
  std::string html = compiled.render(toData(view));
  if (!compiled.is_valid()) {
    throw RenderError("template " + std::string(name) + ": " + compiled.error_message());
  }
  return html;
}

const TemplateSet& builtInTemplates() {
  static const TemplateSet templates(embedded::templateFiles());
  return templates;
}

}  // namespace plumora::render
