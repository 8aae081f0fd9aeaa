/*
 * Schedules and applies automatic board passes, and words the notice for an applied pass.
 * afterChange marks a pass due when the session's upkeep inputs change and, unless paused,
 * schedules runPass on a zero-delay timer. runPass computes a pass from a BoardEvening snapshot
 * and schedules apply on a second timer, passing along the board generation it read. apply drops
 * the pass if that generation has moved; otherwise it replaces the board, drops stale pins and
 * shows the notice inside one session run. A pass that the persistence check then rolls back sets
 * refusedAt_, which blocks further passes until the inputs change.
 */
#include "app/board_upkeep.h"

#include <algorithm>

#include "app/board_evening.h"
#include "app/matching_job.h"
#include "app/notice_text.h"
#include "app/operator_session.h"
#include "domain/number_list.h"

namespace plumora::app {
namespace {

using board::UpkeepStartKind;

// Collects the courts of the starts whose kind passes the predicate, in the order of pass.starts.
std::vector<int> courtsOf(const board::UpkeepPass& pass,
                          const std::function<bool(UpkeepStartKind)>& kind) {
  std::vector<int> courts;
  for (const auto& start : pass.starts) {
    if (kind(start.kind)) courts.push_back(start.courtNumber);
  }
  return courts;
}

std::function<bool(UpkeepStartKind)> is(UpkeepStartKind wanted) {
  return [wanted](UpkeepStartKind kind) { return kind == wanted; };
}

}  // namespace

std::string upkeepNotice(const board::UpkeepPass& pass) {
  // Only the first category present is reported, in this order: direct bypass, automatic bypass,
  // direct start, then any start. A pass holding both bypass kinds names only the direct-bypass
  // courts.
  if (const auto courts = courtsOf(pass, is(UpkeepStartKind::BypassOfDirect)); !courts.empty()) {
    return domain::joinedNumbers(courts) +
           "번 코트 직접 대진은 첫 순번에 유지하고 준비된 자동게임을 임시로 시작했어요.";
  }
  if (const auto courts = courtsOf(pass, is(UpkeepStartKind::BypassOfAutomatic)); !courts.empty()) {
    return domain::joinedNumbers(courts) +
           "번 코트 막힌 첫 대기게임은 첫 순번에 유지하고 준비된 자동게임을 임시로 시작했어요.";
  }
  if (const auto courts = courtsOf(pass, is(UpkeepStartKind::Direct)); !courts.empty()) {
    return domain::joinedNumbers(courts) +
           "번 코트 직접 대진의 네 선수가 준비되어 자동으로 시작했어요.";
  }
  if (!pass.starts.empty()) {
    return domain::joinedNumbers(courtsOf(pass, [](UpkeepStartKind) { return true; })) +
           "번 코트의 다음 대기게임을 자동으로 시작했어요.";
  }
  // With no starts the pass only released games. neededGames above zero gives a count left for the
  // operator; otherwise the freed slots were filled by namesPutIn.
  if (pass.releaseReport.neededGames > 0) {
    return "첫 직접대진 예약과 겹친 자동게임을 정리했어요. " +
           std::to_string(pass.releaseReport.neededGames) +
           "개 대진은 운영 조정함에서 확인해 주세요.";
  }
  return "첫 직접대진 예약과 겹친 자동게임을 " + joinedNames(pass.releaseReport.namesPutIn) +
         "님으로 자동 보충했어요.";
}

BoardUpkeep::BoardUpkeep(OperatorSession& session, MatchingJobRunner& jobs,
                         platform::Scheduler& scheduler)
    : session_(session), jobs_(jobs), scheduler_(scheduler) {}

BoardUpkeep::~BoardUpkeep() {
  // Both timers are cancelled, so no scheduled callback runs on a destroyed object.
  scheduler_.cancel(passTimer_);
  scheduler_.cancel(applyTimer_);
}

void BoardUpkeep::addPause(std::function<bool()> isOpen) { pauses_.push_back(std::move(isOpen)); }

bool BoardUpkeep::paused() const {
  return std::any_of(pauses_.begin(), pauses_.end(), [](const auto& isOpen) { return isOpen(); });
}

void BoardUpkeep::afterChange() {
  // Changes during loading are ignored entirely: seenInputs_ is not updated and no pass becomes
  // due.
  if (!session_.loadingDone()) return;
  const auto inputs = session_.upkeepInputs();
  // The inputs are compared as one number. A difference sets due_, which stays set while paused,
  // so a later call with no pause open schedules the pass.
  if (inputs != seenInputs_) {
    seenInputs_ = inputs;
    due_ = true;
  }
  if (!due_ || paused()) return;
  due_ = false;
  // A pass already waiting to run reads the latest evening anyway.
  if (passTimer_ == 0) {
    passTimer_ = scheduler_.after(0, [this] {
      // passTimer_ is cleared before runPass, so the changes the pass causes can schedule the next
      // pass.
      passTimer_ = 0;
      runPass();
    });
  }
}

void BoardUpkeep::runPass() {
  // A pause that opened after scheduling defers the pass. due_ is set again so the next unpaused
  // afterChange schedules it.
  if (paused()) {
    due_ = true;
    return;
  }
  // The same inputs whose applied pass was rolled back make no new pass.
  if (refusedAt_ == session_.upkeepInputs()) return;
  const auto& state = session_.state();
  if (!state.matches) return;
  BoardEvening evening(session_);
  const board::BoardValue board = evening.board();
  // firstCare is passed as a callback, so the order is computed only if the pass asks for it. Both
  // lambdas capture locals by reference and are valid only while upkeepPass runs.
  const board::UpkeepInput input{
      board, state.roster, session_.now(),
      [&evening]() -> const std::vector<Participant>& { return evening.firstCare(); },
      [this](int court, const std::set<std::string>& excluded,
             const std::vector<std::vector<std::string>>& previous,
             const std::vector<CourtMatch>& context) {
        return freshGame(court, excluded, previous, context);
      }};
  auto pass = board::upkeepPass(input);
  if (!pass) return;
  const auto generation = session_.boardGeneration();
  // A newer pass replaces an older one that has not yet been applied.
  scheduler_.cancel(applyTimer_);
  applyTimer_ = scheduler_.after(0, [this, generation, pass = std::move(*pass)]() mutable {
    applyTimer_ = 0;
    apply(generation, std::move(pass));
  });
}

std::optional<CourtMatch> BoardUpkeep::freshGame(
    int courtNumber, const std::set<std::string>& excluded,
    const std::vector<std::vector<std::string>>& previous, const std::vector<CourtMatch>& context) {
  // The search covers only the given court, with the excluded players kept out, and runs at once
  // through matchCourtsNow. A failed search or an empty result gives nothing.
  matching::MatchingOptions options{std::vector{courtNumber}, excluded};
  auto outcome = jobs_.matchCourtsNow(previous, context, options);
  if (!outcome.ok() || !outcome.value()) return std::nullopt;
  for (auto& game : *outcome.value()) {
    if (game.courtNumber == courtNumber && game.status == domain::MatchStatus::Playing) {
      return game;
    }
  }
  return std::nullopt;
}

void BoardUpkeep::apply(std::uint64_t boardGeneration, board::UpkeepPass pass) {
  // An operator's change came first: it wins, and the upkeep runs again on it.
  if (session_.boardGeneration() != boardGeneration) return;
  std::uint64_t applied = 0;
  session_.run([&] {
    const CurrentGames before = session_.state().matches;
    session_.replaceBoard(std::move(pass.board.matches), std::move(pass.board.queues));
    // Taken right after this replacement, so any board replacement later in the run, or in what
    // the run sets off, shows as a different generation.
    applied = session_.boardGeneration();
    dropPinsOfReplacedGames(session_, before);
    session_.showNotice(upkeepNotice(pass));
  });
  // Only the persistence check's rollback replaces the board once the pass is applied.
  if (session_.boardGeneration() != applied) refusedAt_ = session_.upkeepInputs();
}

}  // namespace plumora::app
