/*
 * Runs the gift raffle. draw fixes the candidate list and starts two scheduler timers: one shows a
 * random name every flip period, and one calls finish when the draw duration ends. finish picks
 * the winner with secureIndex and adds them to the session's winner list through session.run,
 * unless they are already listed. close and the destructor cancel both timers, so neither callback
 * runs on a closed or destroyed dialog.
 */
#include "screens/raffle/raffle_dialog.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "screens/raffle/raffle_intents.h"
#include "screens/raffle/raffle_rules.h"

namespace plumora::screens {
namespace {

constexpr const char* kResetQuestion =
    "오늘의 당첨 결과를 초기화하고 모두 다시 뽑기 대상에 넣을까요?";

}  // namespace

RaffleDialog::~RaffleDialog() { cancelTimers(); }

app::Region RaffleDialog::region(const render::TemplateSet& templates) const {
  const auto& state = context_.session.state();
  return {"console-raffle", "operator-main",
          templates.render("raffle_dialog",
                           {{"raffle", presentRaffle(state.roster, state.raffleWinners, ui_)}})};
}

bool RaffleDialog::handle(std::string_view action, const domain::Json& args) {
  return dispatchIntent(raffleIntents(), *this, action, args);
}

void RaffleDialog::open() {
  // Opening while already open keeps the current state; otherwise the UI starts from defaults.
  if (ui_.open || context_.session.state().roster.empty()) return;
  ui_ = RaffleUi{};
  ui_.open = true;
}

void RaffleDialog::close() {
  cancelTimers();
  drawing_.clear();
  ui_.running = false;
  ui_.open = false;
}

void RaffleDialog::draw() {
  const auto& state = context_.session.state();
  auto candidates = raffleCandidates(state.roster, state.raffleWinners);
  // Candidates are computed before the checks. A closed dialog, a draw already running or nobody
  // left to draw starts nothing.
  if (!ui_.open || ui_.running || candidates.empty()) return;
  cancelTimers();
  drawing_ = std::move(candidates);
  ui_.lastWinner.reset();
  ui_.running = true;
  ui_.shownName = drawing_.front().name;
  auto& scheduler = context_.services.scheduler;
  flipTimer_ = scheduler.every(kFlipPeriodMs, [this] { flip(); });
  stopTimer_ = scheduler.after(kDrawDurationMs, [this] { finish(); });
}

void RaffleDialog::flip() {
  const auto& services = context_.services;
  // Each tick only changes the displayed name and asks for a redraw; finish chooses the winner
  // separately.
  ui_.shownName = drawing_[secureIndex(drawing_.size(), services.crypto, services.random)].name;
  changed();
}

void RaffleDialog::finish() {
  cancelTimers();
  ui_.running = false;
  auto& session = context_.session;
  // Only the operator changes the roster, and the dialog covers the screen while it
  // draws; should someone have gone from the roster all the same, they are not drawn.
  std::unordered_set<std::string> present;
  for (const auto& participant : session.state().roster) present.insert(participant.id);
  // Candidates removed from the roster since the draw began are dropped. If none remain, the draw
  // ends with a blank name and no winner.
  std::erase_if(drawing_, [&](const auto& p) { return !present.contains(p.id); });
  if (drawing_.empty()) {
    ui_.shownName.clear();
    return changed();
  }
  const auto& services = context_.services;
  const auto winner = drawing_[secureIndex(drawing_.size(), services.crypto, services.random)];
  drawing_.clear();
  ui_.shownName = winner.name;
  ui_.lastWinner = winner.id;
  auto winners = session.state().raffleWinners;
  // The id is added only if it is not already listed, and only then is the session changed.
  if (std::find(winners.begin(), winners.end(), winner.id) == winners.end()) {
    winners.push_back(winner.id);
    session.run([&] { session.replaceRaffleWinners(std::move(winners)); });
  }
  changed();
}

void RaffleDialog::reset() {
  auto& session = context_.session;
  if (!ui_.open || ui_.running || session.state().raffleWinners.empty()) return;
  // Declining the confirmation leaves the winners untouched.
  if (!context_.services.dialogs.confirm(kResetQuestion)) return;
  session.run([&] { session.replaceRaffleWinners({}); });
  ui_.lastWinner.reset();
  ui_.shownName.clear();
}

void RaffleDialog::cancelTimers() {
  auto& scheduler = context_.services.scheduler;
  // Each id is zeroed as it is handed to cancel, so a later call never passes a stale timer id.
  scheduler.cancel(std::exchange(flipTimer_, 0));
  scheduler.cancel(std::exchange(stopTimer_, 0));
}

void RaffleDialog::changed() const {
  // The change callback is optional; without one, nobody is notified.
  if (context_.services.changed) context_.services.changed();
}

}  // namespace plumora::screens
