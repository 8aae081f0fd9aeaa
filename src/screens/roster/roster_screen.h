#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/region_sender.h"
#include "render/template_set.h"
#include "screens/console/console_context.h"
#include "screens/roster/roster_view.h"

namespace plumora::screens {

// The view `players`: registration at the door, the saved profiles and the roster,
// with the shuttle check-in dialog. Keeps the form; the roster's changes are the
// session's commands, and their results are worded here. Writes no storage itself.
class RosterScreen {
 public:
  explicit RosterScreen(ConsoleContext& context) : context_(context) {}

  // The view inside the frame, then its parts.
  std::vector<app::Region> regions(const render::TemplateSet& templates);
  // The shuttle check-in dialog (empty while none is pending).
  app::Region checkInRegion(const render::TemplateSet& templates);
  bool handle(std::string_view action, const domain::Json& args);
  // Escape drops a pending registration; false when none is pending.
  bool escape();

  RosterUi& ui() { return ui_; }
  const RosterUi& ui() const { return ui_; }
  ConsoleContext& context() { return context_; }

 private:
  struct RenderedCard {
    std::string key;
    std::string html;
  };

  app::Region groupRegion(const render::TemplateSet& templates, domain::Grade grade);
  // A participant's card, rendered again only when something it shows changed: a
  // change of one participant re-renders one card, not the roster.
  const std::string& cardHtml(const render::TemplateSet& templates,
                              const domain::Participant& participant, const std::string& counters,
                              bool collect);
  void forgetCardsOfOthers();
  // The option list of a choice with `chosen` selected, rendered once.
  const std::string& choicesHtml(const render::TemplateSet& templates, bool shuttle,
                                 const std::string& chosen);

  ConsoleContext& context_;
  RosterUi ui_;
  std::unordered_map<std::string, RenderedCard> cards_;
  std::unordered_map<std::string, std::string> choices_;
};

}  // namespace plumora::screens
