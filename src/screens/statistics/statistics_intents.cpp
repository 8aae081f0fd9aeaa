/*
 * Turns the statistics room's template actions into changes of the screen's filter. Each named
 * intent reads its text argument and then sets, clears or leaves one filter field. Unknown or
 * malformed values change nothing, so the filter can only hold states the choices offer. The table
 * is handed out as a span, which the screen's dispatcher searches by action name.
 */
#include "screens/statistics/statistics_intents.h"

#include "app/intent_args.h"
#include "domain/text.h"
#include "screens/statistics/statistics_screen.h"

namespace plumora::screens {
namespace {

using app::textArg;
using domain::Json;

// The longest search text kept; names are far shorter.
constexpr std::size_t kLongestStatisticsSearch = 200;

void typeStatisticsSearch(StatisticsScreen& screen, const Json& args) {
  if (const auto text = textArg(args, "value")) {
    // Text past the limit is cut rather than refused, so a long pasted string still filters by its
    // start.
    screen.filter().search = domain::firstCharacters(*text, kLongestStatisticsSearch);
  }
}

// Each choice takes "all" or one of its own words; anything else changes nothing.
void chooseStatisticsGender(StatisticsScreen& screen, const Json& args) {
  // A missing value reads as an empty word, which matches no branch and so keeps the present
  // choice.
  const auto word = textArg(args, "value").value_or("");
  if (word == "all") {
    screen.filter().gender.reset();
  } else if (const auto gender = domain::parseGender(word)) {
    screen.filter().gender = gender;
  }
}

void chooseStatisticsGrade(StatisticsScreen& screen, const Json& args) {
  const auto word = textArg(args, "value").value_or("");
  if (word == "all") {
    screen.filter().grade.reset();
  } else if (const auto grade = domain::parseGrade(word)) {
    screen.filter().grade = grade;
  }
}

void chooseStatisticsCompleted(StatisticsScreen& screen, const Json& args) {
  const auto word = textArg(args, "value").value_or("");
  auto& completed = screen.filter().completed;
  if (word == "all") {
    completed.reset();
  } else if (word == std::to_string(kMostCompletedChoice) + "+") {
    completed = kMostCompletedChoice;
  } else if (word.size() == 1 && word[0] >= '0' && word[0] < '0' + kMostCompletedChoice) {
    completed = word[0] - '0';
  }
}

void chooseStatisticsSort(StatisticsScreen& screen, const Json& args) {
  if (const auto sort = parseStatisticsSort(textArg(args, "value").value_or(""))) {
    screen.filter().sort = *sort;
  }
}

// Takes no arguments; whatever is sent is ignored.
void resetStatisticsChoices(StatisticsScreen& screen, const Json&) {
  screen.filter().resetChoices();
}

void selectStatisticsParticipant(StatisticsScreen& screen, const Json& args) {
  // Any text is taken as the id; it is not checked against the roster here.
  if (const auto id = textArg(args, "participant")) screen.filter().selectedId = *id;
}

// Action names as the templates send them, each paired with the function that handles it.
constexpr Intent<StatisticsScreen> kStatisticsIntents[] = {
    {"stats-search", typeStatisticsSearch},        {"stats-gender", chooseStatisticsGender},
    {"stats-grade", chooseStatisticsGrade},        {"stats-completed", chooseStatisticsCompleted},
    {"stats-sort", chooseStatisticsSort},          {"stats-reset", resetStatisticsChoices},
    {"stats-select", selectStatisticsParticipant},
};

}  // namespace

std::span<const Intent<StatisticsScreen>> statisticsIntents() { return kStatisticsIntents; }

}  // namespace plumora::screens
