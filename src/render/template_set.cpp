#include "render/template_set.h"

#include <kainjow/mustache.hpp>
#include <map>
#include <tuple>

namespace plumora::render {

namespace mustache = kainjow::mustache;

namespace {

mustache::data toData(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      mustache::data object{mustache::data::type::object};
      for (const auto& [key, member] : value.items()) object.set(key, toData(member));
      return object;
    }
    case nlohmann::json::value_t::array: {
      mustache::data list{mustache::data::type::list};
      for (const auto& entry : value) list.push_back(toData(entry));
      return list;
    }
    case nlohmann::json::value_t::string: return mustache::data{value.get<std::string>()};
    case nlohmann::json::value_t::boolean: return mustache::data{value.get<bool>()};
    case nlohmann::json::value_t::null: return mustache::data{false};
    default: return mustache::data{value.dump()};
  }
}

// Finds partials in the template set rather than in the view, so a view can never
// bring markup of its own.
class PartialContext final : public mustache::context<std::string> {
 public:
  PartialContext(const mustache::data* view, const std::map<std::string, mustache::data>& partials)
      : mustache::context<std::string>(view), partials_(partials) {}

  const mustache::data* get_partial(const std::string& name) const override {
    const auto found = partials_.find(name);
    return found == partials_.end() ? nullptr : &found->second;
  }

 private:
  const std::map<std::string, mustache::data>& partials_;
};

}  // namespace

struct TemplateSet::Library {
  std::map<std::string, mustache::mustache, std::less<>> templates;
  std::map<std::string, mustache::data> partials;
};

TemplateSet::TemplateSet(std::span<const embedded::File> files)
    : library_(std::make_unique<Library>()) {
  for (const auto& file : files) {
    std::string text(file.bytes);
    library_->templates.emplace(std::piecewise_construct, std::forward_as_tuple(file.path),
                                std::forward_as_tuple(text));
    library_->partials.emplace(std::string(file.path),
                               mustache::data{mustache::partial([text] { return text; })});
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
  const mustache::data data = toData(view);
  PartialContext context(&data, library_->partials);
  std::string html = compiled.render(context);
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
