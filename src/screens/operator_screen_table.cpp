#include "screens/operator_screen_table.h"

#include "screens/console/console_screen.h"
#include "screens/placeholder/placeholder_screen.h"

namespace plumora::screens {
namespace {

std::unique_ptr<app::Screen> makeConsole(const ScreenServices& services) {
  return std::make_unique<ConsoleScreen>(services);
}

std::unique_ptr<app::Screen> makeSimulation(const ScreenServices&) {
  return std::make_unique<PlaceholderScreen>("시뮬레이션");
}

std::unique_ptr<app::Screen> makeStatistics(const ScreenServices&) {
  return std::make_unique<PlaceholderScreen>("운영 통계방");
}

const OperatorScreenEntry kScreens[] = {
    {OperatorScreen::Operations, "/", makeConsole},
    {OperatorScreen::Simulation, "/simulation", makeSimulation},
    {OperatorScreen::Statistics, "/statistics", makeStatistics},
};

}  // namespace

app::OperatorScreenTable operatorScreenTable() { return kScreens; }

}  // namespace plumora::screens
