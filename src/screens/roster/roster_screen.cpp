#include "screens/roster/roster_screen.h"

#include <unordered_set>

#include "app/roster_commands.h"
#include "screens/roster/roster_intents.h"

namespace plumora::screens {
namespace {

// Builds a key from everything the card shows, so any visible change makes a fresh render.
std::string cardKey(const domain::Participant& p, const std::string& counters, bool collect) {
  // A unit separator between fields keeps adjacent values from running together: name a with
  // counters bc gives a different key from name ab with counters c.
  constexpr char kSeparator = '\x1f';
  std::string key = p.name;
  for (const auto part :
       {std::string_view(counters), domain::storedForm(p.status), domain::storedForm(p.gender),
        domain::storedForm(p.grade), domain::storedForm(p.shuttleStatus)}) {
    key += kSeparator;
    key += part;
  }
  // The shuttle counts and the collect flag are part of the key, so switching the evening kind
  // redraws every card.
  key += kSeparator + std::to_string(p.shuttleSubmitted) + '/' + std::to_string(p.shuttleRequired);
  key += collect ? "+collect" : "";
  return key;
}

}  // namespace

const std::string& RosterScreen::cardHtml(const render::TemplateSet& templates,
                                          const domain::Participant& participant,
                                          const std::string& counters, bool collect) {
  std::string key = cardKey(participant, counters, collect);
  // operator[] creates an empty entry for a new participant, and its empty html forces the first
  // render.
  RenderedCard& card = cards_[participant.id];
  if (card.key != key || card.html.empty()) {
    domain::Json view = presentParticipantCard(participant, counters, collect);
    // Option lists come from the shared cache, so cards with the same status reuse one rendered
    // list.
    view["statusOptionsHtml"] = choicesHtml(templates, false, view["statusChoice"]);
    // The shuttle part is null on evenings that don't collect, so its options are filled only when
    // it is an object.
    if (view["shuttle"].is_object()) {
      view["shuttle"]["optionsHtml"] = choicesHtml(templates, true, view["shuttle"]["choice"]);
    }
    card.html = templates.render("participant_card", view);
    card.key = std::move(key);
  }
  // The reference points into the map's node; it stays valid until forgetCardsOfOthers erases that
  // entry.
  return card.html;
}

const std::string& RosterScreen::choicesHtml(const render::TemplateSet& templates, bool shuttle,
                                             const std::string& chosen) {
  // The kind prefix keeps a status value and a shuttle value with the same text from sharing an
  // entry.
  const std::string key = (shuttle ? "shuttle:" : "status:") + chosen;
  auto found = choices_.find(key);
  if (found == choices_.end()) {
    const domain::Json view =
        shuttle ? presentShuttleChoices(chosen) : presentStatusChoices(chosen);
    found = choices_.emplace(key, templates.render("choice_options", view)).first;
  }
  return found->second;
}

void RosterScreen::forgetCardsOfOthers() {
  const auto& roster = context_.session.state().roster;
  // Pruning waits until the cache holds more entries than the roster has participants, which skips
  // the set building on most passes.
  if (cards_.size() <= roster.size()) return;
  std::unordered_set<std::string> present;
  for (const auto& participant : roster) present.insert(participant.id);
  std::erase_if(cards_, [&](const auto& entry) { return !present.contains(entry.first); });
}

app::Region RosterScreen::groupRegion(const render::TemplateSet& templates, domain::Grade grade) {
  const auto& state = context_.session.state();
  const EveningDerived& derived = context_.derived();
  const bool collect = app::isCollectEvening(state);
  domain::Json men = domain::Json::array();
  domain::Json women = domain::Json::array();
  for (std::size_t i = 0; i < state.roster.size(); ++i) {
    const auto& participant = state.roster[i];
    if (participant.grade != grade) continue;
    // Counters are matched by roster position; a participant past the end of the derived list gets
    // an empty string.
    const std::string& counters =
        i < derived.rosterCounters.size() ? derived.rosterCounters[i] : std::string();
    (participant.gender == domain::Gender::Man ? men : women)
        .push_back({{"html", cardHtml(templates, participant, counters, collect)}});
  }
  domain::Json group =
      presentGradeGroup(grade, static_cast<int>(men.size()), static_cast<int>(women.size()));
  // Each grade has a fixed element id, so its region replaces the same element on every pass.
  const std::string id = "roster-group-" + std::string(domain::storedForm(grade));
  // Left empty, the region takes no room on the page.
  if (group.is_null()) return {id, "frame-view", ""};
  group["key"] = std::string(domain::storedForm(grade));
  group["men"]["cards"] = std::move(men);
  group["women"]["cards"] = std::move(women);
  return {id, "frame-view", templates.render("roster_group", {{"group", std::move(group)}})};
}

std::vector<app::Region> RosterScreen::regions(const render::TemplateSet& templates) {
  const auto& session = context_.session;
  const auto& state = session.state();
  const EveningDerived& derived = context_.derived();
  // Cached by the derived revision, so the forecast is re-rendered only when the derived figures
  // change.
  const std::string& forecast = context_.cached("roster-forecast", derived.revision, [&] {
    return templates.render("roster_forecast", presentRosterForecast(state, derived));
  });
  const auto render = [&](const char* name, const domain::Json& view) {
    return templates.render(name, view);
  };
  std::vector<app::Region> regions = {
      {"frame-view", "console-body", render("roster_view", domain::Json::object())},
      {"roster-resume", "frame-view",
       render("roster_resume", {{"resume", presentResumeStrip(derived)}})},
      {"roster-name", "frame-view", render("roster_name", presentNameField(state, ui_))},
      {"roster-profiles", "frame-view",
       render("roster_profiles", {{"manager", presentProfileManager(state, ui_)}})},
      {"roster-choices", "frame-view",
       render("roster_choices", presentRegistrationChoices(state, ui_))},
      {"roster-message", "frame-view",
       render("roster_message", presentFormMessage(session.rosterMessage()))},
      {"roster-summary", "frame-view",
       render("roster_summary", presentRosterSummary(state, derived))},
      {"roster-forecast", "frame-view", forecast},
      {"roster-actions", "frame-view",
       render("roster_actions", presentRosterActions(state, derived, session.matchingState(),
                                                     session.actionNotice()))},
  };
  // One region for each grade in kAllGrades, empty ones included, so a grade that empties out is
  // cleared on the page.
  for (const auto grade : domain::kAllGrades) regions.push_back(groupRegion(templates, grade));
  // Runs after every card of this pass has been rendered, so the cards just used are never among
  // those dropped.
  forgetCardsOfOthers();
  return regions;
}

app::Region RosterScreen::checkInRegion(const render::TemplateSet& templates) {
  return {"console-checkin", "operator-main",
          templates.render("roster_checkin", {{"checkIn", presentCheckIn(ui_.pending)}})};
}

bool RosterScreen::handle(std::string_view action, const domain::Json& args) {
  return dispatchIntent(rosterIntents(), *this, action, args);
}

bool RosterScreen::escape() {
  // Returning false lets the caller give Escape to something else.
  if (!ui_.pending) return false;
  cancelCheckIn(*this);
  return true;
}

}  // namespace plumora::screens
