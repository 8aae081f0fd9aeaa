/*
 * Tests the Mustache subset the templates use, and TemplateSet, which compiles named embedded
 * templates and fills in partials. rendered compiles a text, expects no compile error and returns
 * the render of a JSON view.
 */
#include "render/mustache.h"

#include <gtest/gtest.h>

#include "render/template_set.h"

namespace plumora::render {
namespace {

using Json = nlohmann::json;

std::string rendered(const char* text, const Json& view) {
  MustacheTemplate compiled(text);
  EXPECT_EQ(compiled.error(), "") << text;
  std::string out;
  compiled.render(view, out);
  return out;
}

TEST(Mustache, RendersTheNotationTheTemplatesUse) {
  // For example, in the "present false" case the first row's own false flag hides the section,
  // while the empty second row falls back to the outer true flag, giving one x.
  struct Case {
    const char* name;
    const char* text;
    Json view;
    std::string expected;
  } cases[] = {
      {"text is escaped",
       "<b>{{name}}</b>",
       {{"name", "<img src=x onerror='a'>&\""}},
       "<b>&lt;img src=x onerror=&apos;a&apos;&gt;&amp;&quot;</b>"},
      {"triple braces and & leave our own markup",
       "{{{html}}}|{{& html}}",
       {{"html", "<i>x</i>"}},
       "<i>x</i>|<i>x</i>"},
      {"numbers show, booleans and null do not",
       "{{n}}/{{f}}/{{b}}/{{z}}/{{missing}}",
       {{"n", 12}, {"f", 2.5}, {"b", true}, {"z", nullptr}},
       "12/2.5///"},
      {"a list repeats its section",
       "{{#rows}}[{{v}}]{{/rows}}",
       {{"rows", {{{"v", 1}}, {{"v", 2}}}}},
       "[1][2]"},
      {"an object is entered once", "{{#o}}{{a}}{{/o}}", {{"o", {{"a", "in"}}}}, "in"},
      {"names fall back to outer sections",
       "{{#rows}}{{v}}{{outer}};{{/rows}}",
       {{"outer", "!"}, {"rows", {{{"v", 1}}, {{"v", 2}, {"outer", "?"}}}}},
       "1!;2?;"},
      {"a present false stops the fall back",
       "{{#rows}}{{#flag}}x{{/flag}}{{/rows}}",
       {{"flag", true}, {"rows", {{{"flag", false}}, Json::object()}}},
       "x"},
      {"inverted sections: missing, null, false, empty list",
       "{{^a}}1{{/a}}{{^b}}2{{/b}}{{^c}}3{{/c}}{{^d}}4{{/d}}{{^e}}5{{/e}}",
       {{"b", nullptr}, {"c", false}, {"d", Json::array()}, {"e", ""}},
       "1234"},
      {"an empty string is still true for a section", "{{#s}}yes{{/s}}", {{"s", ""}}, "yes"},
      {"the current value and dotted names",
       "{{#list}}{{.}},{{/list}}{{a.b}}",
       {{"list", {"x", "y"}}, {"a", {{"b", "deep"}}}},
       "x,y,deep"},
      {"comments vanish", "a{{! note }}b", Json::object(), "ab"},
  };
  // The case name is printed on failure to say which notation broke.
  for (const auto& c : cases) EXPECT_EQ(rendered(c.text, c.view), c.expected) << c.name;
}

TEST(Mustache, ABrokenTemplateNamesItsFault) {
  // In order: a section never closed, a close with no open, mismatched names, an unclosed tag and
  // a delimiter change, each of which must set an error.
  for (const char* text :
       {"{{#open}}", "{{/stray}}", "{{#a}}{{/b}}", "{{unclosed", "{{=<% %>=}}"}) {
    MustacheTemplate compiled(text);
    EXPECT_NE(compiled.error(), "") << text;
  }
}

TEST(TemplateSet, PartialsAreWrittenInAndFaultsNameTheTemplate) {
  const embedded::File files[] = {
      {"page", "", "<ul>{{#items}}{{> item}}{{/items}}</ul>"},
      {"item", "", "<li>{{name}}</li>"},
      {"broken", "", "{{#x}}"},
  };
  // Built from three files, one of which fails to compile; the set is still built, and the fault
  // only surfaces as a RenderError when that template is rendered.
  const TemplateSet templates(files);
  // The item partial is written in for each item, and escaping still applies inside it.
  EXPECT_EQ(templates.render("page", {{"items", {{{"name", "<a>"}}}}}),
            "<ul><li>&lt;a&gt;</li></ul>");
  EXPECT_THROW(templates.render("broken", Json::object()), RenderError);
  EXPECT_THROW(templates.render("absent", Json::object()), RenderError);
}

}  // namespace
}  // namespace plumora::render
