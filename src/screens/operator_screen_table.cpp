/*
 * Maps each operator screen to its route and to a factory that builds it from the shared services.
 * The operations screen at the root route is built as the console screen.
 */
#include "screens/operator_screen_table.h"

#include "screens/console/console_screen.h"
#include "screens/simulation/simulation_screen.h"
#include "screens/statistics/statistics_screen.h"

namespace plumora::screens {
namespace {

std::unique_ptr<app::Screen> makeConsole(const ScreenServices& services) {
  return std::make_unique<ConsoleScreen>(services);
}

std::unique_ptr<app::Screen> makeSimulation(const ScreenServices& services) {
  return std::make_unique<SimulationScreen>(services);
}

std::unique_ptr<app::Screen> makeStatistics(const ScreenServices& services) {
  return std::make_unique<StatisticsScreen>(services);
}

// The array has static storage, so the table returned below may refer to it for the whole run.
const OperatorScreenEntry kScreens[] = {
    {OperatorScreen::Operations, "/", makeConsole},
    {OperatorScreen::Simulation, "/simulation", makeSimulation},
    {OperatorScreen::Statistics, "/statistics", makeStatistics},
};

}  // namespace

app::OperatorScreenTable operatorScreenTable() { return kScreens; }

}  // namespace plumora::screens
