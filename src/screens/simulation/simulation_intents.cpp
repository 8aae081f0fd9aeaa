/*
 * Maps the simulator's three template action names to handlers on SimulationScreen, and
 * simulationIntents hands the table to dispatchIntent. Typing into the count field is ignored
 * while a run is going, and the typed text is cut to a fixed length before it is stored.
 */
#include "screens/simulation/simulation_intents.h"

#include "app/intent_args.h"
#include "domain/text.h"
#include "screens/simulation/simulation_screen.h"

namespace plumora::screens {
namespace {

// Longer than any count; the field's text is kept only to be read as a number.
constexpr std::size_t kLongestCountText = 32;

void typeSimulationCount(SimulationScreen& screen, const domain::Json& args) {
  const auto text = app::textArg(args, "value");
  // When textArg finds no text value, or a run is under way, the field keeps what it had.
  if (!text || screen.ui().running) return;
  screen.ui().countText = domain::firstCharacters(*text, kLongestCountText);
}

void setSimulationMaximum(SimulationScreen& screen, const domain::Json&) {
  screen.setMaximumLoad();
}

void startSimulation(SimulationScreen& screen, const domain::Json&) { screen.start(); }

constexpr Intent<SimulationScreen> kSimulationIntents[] = {
    {"sim-count", typeSimulationCount},
    {"sim-maximum", setSimulationMaximum},
    {"sim-run", startSimulation},
};

}  // namespace

std::span<const Intent<SimulationScreen>> simulationIntents() { return kSimulationIntents; }

}  // namespace plumora::screens
