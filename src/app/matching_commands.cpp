/*
 * Runs the automatic matching commands: a rematch of the current games, one more waiting round for
 * every court, one waiting game for a single court, and a full schedule of current games plus a
 * chosen number of waiting rounds. Each command checks availability, begins a matching job and
 * hands matchCourts a continuation wrapped by later. That wrapper drops the result once this
 * object is gone and otherwise runs it inside a session run. A command's last search ends the job
 * through reportMatchingFailure or finishMatchingJob. A found board goes through commit, which
 * calls commitBoard and shows any failure alert. The full schedule chains one search per round
 * through a shared SchedulePlan until the requested count is made or a round cannot be made.
 */
#include "app/matching_commands.h"

#include <algorithm>

#include "app/notice_text.h"
#include "app/operator_session.h"
#include "domain/game_rules.h"
#include "matching/board_groups.h"

namespace plumora::app {
namespace {

constexpr const char* kNoGamesAfterPrevious =
    "직전 경기의 3명 이상이 겹치지 않는 조합을 만들 수 없어요. 참가자를 더 등록하거나 직접 매칭해 "
    "주세요.";
constexpr const char* kNoGames = "남복·여복·혼복 규칙에 맞는 조합을 만들 수 없어요.";
constexpr const char* kRematchLabel = "자동 재매칭";
constexpr const char* kRematchNotice =
    "복식 규칙·대기시간 보호·동일 4인 조합 반복 제한·동일 급수와 팀 균형을 적용했어요.";
constexpr const char* kWaitingRoundLabel = "자동 대기게임 추가";
constexpr const char* kWaitingRoundNotice =
    "실제 대기시간 보호와 최근 파트너·상대·동일 4인 조합 반복 제한을 적용해 다음 대기게임을 "
    "추가했어요.";
constexpr const char* kCourtGameFailedMessage =
    "현재 대기 순서와 직접 대진 예약을 지키면서 복식 규칙에 맞는 네 명을 찾지 못했어요.";
constexpr const char* kCourtGameFailedDetail =
    "다른 코트의 대기게임이 끝난 뒤 다시 누르거나 직접 대진으로 만들어 주세요.";
constexpr const char* kCourtGameTookOnCourt =
    " 대기 인원만으로 네 명을 구성할 수 없어 현재 경기 선수 일부는 다음 순서로 예약했어요.";
constexpr const char* kCourtGameTookWaiting = " 현재 대기 가능한 참가자를 우선해 편성했어요.";
constexpr const char* kScheduleQuestion = "현재 경기와 대기게임을 새 전체 자동 편성으로 바꿀까요?";
constexpr const char* kScheduleLabel = "전체 자동 편성";
constexpr const char* kNoCurrentRound = "현재 경기를 자동으로 만들 수 없어요.";
// Delay, in milliseconds, before showMatchBoard calls the scrollToBoard hook.
constexpr std::int64_t kScrollDelayMs = 50;

// The new games that hold players, each appended to its court's queue.
void appendGames(const std::vector<CourtMatch>& games, CourtQueues& queues) {
  // Games are appended in their given order, after whatever already waits on each court. A court
  // with no entry in queues gets a new queue.
  for (const auto& game : games) {
    if (game.status == domain::MatchStatus::Playing) queues[game.courtNumber].push_back(game);
  }
}

// Null when no game has the Playing status.
const CourtMatch* firstGame(const std::vector<CourtMatch>& games) {
  for (const auto& game : games) {
    if (game.status == domain::MatchStatus::Playing) return &game;
  }
  return nullptr;
}

}  // namespace

// The full schedule between its searches: what is made so far.
struct MatchingCommands::SchedulePlan {
  MatchingJob job;
  // Copied from waitingRounds_ at the start, so a later setWaitingRounds does not change a running
  // schedule.
  int requestedRounds = 0;
  int madeRounds = 0;
  // The current games from the first search. They are committed only at the end, together with the
  // queues.
  std::vector<CourtMatch> current;
  CourtQueues queues;
  // The groups of the last round made, which the next search must not repeat.
  matching::Groups previous;
  // Every game made so far, current and waiting, given to each search.
  std::vector<CourtMatch> context;
};

MatchingCommands::MatchingCommands(OperatorSession& session, MatchingJobRunner& jobs,
                                   platform::Scheduler& scheduler, platform::Random& random)
    : session_(session), jobs_(jobs), scheduler_(scheduler), random_(random) {}

MatchingCommands::~MatchingCommands() = default;

MatchingAvailability MatchingCommands::available() const {
  return matchingAvailability(session_.state(), jobs_.busy());
}

std::function<void(GamesOutcome)> MatchingCommands::later(std::function<void(GamesOutcome)> step) {
  // The weak pointer to alive_ expires with this object, so a result that arrives afterwards is
  // dropped instead of calling into it.
  return [this, alive = std::weak_ptr<bool>(alive_), step = std::move(step)](GamesOutcome outcome) {
    if (!alive.lock()) return;
    session_.run([&] { step(std::move(outcome)); });
  };
}

void MatchingCommands::setWaitingRounds(int rounds) {
  // Ignored while a job runs or when rounds lies outside the allowed range.
  if (jobs_.busy() || rounds < kFewestWaitingRounds || rounds > kMostWaitingRounds) return;
  session_.run([&] { waitingRounds_ = rounds; });
}

void MatchingCommands::automaticRematch() {
  if (!available().automaticMatching) return;
  session_.run([&] {
    const auto& state = session_.state();
    const MatchingJob job = jobs_.beginMatchingJob();
    // The groups now on court must not repeat. hadPrevious decides which failure notice appears
    // when no games can be made.
    auto previous = matching::currentGroups(state.matches);
    const bool hadPrevious = !previous.empty();
    // Default options: every court, and no players excluded.
    jobs_.matchCourts(job, std::move(previous), matching::contextGames(state.matches, state.queues),
                      {}, later([this, job, hadPrevious](GamesOutcome outcome) {
                        applyNewCurrentGames(job, std::move(outcome), hadPrevious, kRematchLabel);
                      }));
  });
}

void MatchingCommands::automaticWaitingRound() {
  if (!available().automaticMatching) return;
  session_.run([&] {
    const auto& state = session_.state();
    const MatchingJob job = jobs_.beginMatchingJob();
    if (!state.matches) {
      // Without a board the round becomes the current games.
      jobs_.matchCourts(job, {}, {}, {}, later([this, job](GamesOutcome outcome) {
                          applyNewCurrentGames(job, std::move(outcome), false, kRematchLabel);
                        }));
      return;
    }
    // The new round must not repeat the last group waiting on each court. Players reserved for
    // direct games are kept out.
    auto previous = matching::queueTailGroups(state.matches, state.queues);
    const bool hadPrevious = !previous.empty();
    matching::MatchingOptions options;
    options.excludedPlayerIds = domain::activeReservationIds(state.queues);
    jobs_.matchCourts(job, std::move(previous), matching::contextGames(state.matches, state.queues),
                      std::move(options), later([this, job, hadPrevious](GamesOutcome outcome) {
                        appendWaitingRound(job, std::move(outcome), hadPrevious);
                      }));
  });
}

void MatchingCommands::applyNewCurrentGames(const MatchingJob& job, GamesOutcome outcome,
                                            bool hadPrevious, const std::string& undoLabel) {
  // A failed search reports and ends the job. A search that found no games ends it and only shows
  // a notice.
  if (!outcome.ok()) return jobs_.reportMatchingFailure(job, outcome.failure());
  jobs_.finishMatchingJob(job);
  if (!outcome.value()) return session_.showNotice(hadPrevious ? kNoGamesAfterPrevious : kNoGames);
  // The new current games come with an empty queue for every configured court, so the rematch
  // drops all waiting games. Pins are cleared only after the commit succeeds.
  if (!commit(std::move(outcome).value().value(), emptyQueues(), undoLabel)) return;
  session_.replacePins({}, {});
  session_.showNotice(kRematchNotice);
  showMatchBoard(false);
}

void MatchingCommands::appendWaitingRound(const MatchingJob& job, GamesOutcome outcome,
                                          bool hadPrevious) {
  if (!outcome.ok()) return jobs_.reportMatchingFailure(job, outcome.failure());
  jobs_.finishMatchingJob(job);
  if (!outcome.value()) return session_.showNotice(hadPrevious ? kNoGamesAfterPrevious : kNoGames);
  // The latest board, not the one the job began from.
  const auto& state = session_.state();
  CourtQueues queues = state.queues;
  // Only the new games that hold players join the queues, each on its own court.
  appendGames(*outcome.value(), queues);
  if (!commit(state.matches, std::move(queues), kWaitingRoundLabel)) return;
  session_.showNotice(kWaitingRoundNotice);
  showMatchBoard(false);
}

void MatchingCommands::courtWaitingGame(int courtNumber) {
  if (!available().courtWaitingGame) return;
  const auto& state = session_.state();
  // A court with no current game takes no waiting game, and the press is ignored.
  const CourtMatch* current = currentGameOn(state, courtNumber);
  if (!current) return;
  session_.run([&] {
    const MatchingJob job = jobs_.beginMatchingJob();
    const auto found = state.queues.find(courtNumber);
    const std::vector<CourtMatch> noGames;
    const auto& queue = found == state.queues.end() ? noGames : found->second;
    // The new game follows the court's last waiting game, or the current game when none waits. Its
    // players form the previous group only when it holds players.
    const CourtMatch& base = queue.empty() ? *current : queue.back();
    matching::Groups previous;
    if (base.status == domain::MatchStatus::Playing) previous.push_back(domain::playerIdsOf(base));

    // Protected: reserved players and those of the games played alongside the new one.
    std::set<std::string> keptFree = domain::activeReservationIds(state.queues);
    // For each other court with more waiting games than this one, the game at this queue's length
    // plays alongside the new game. Example: with two games waiting here, index 2 of a court with
    // three is protected.
    for (const auto& [court, games] : state.queues) {
      if (court == courtNumber || games.size() <= queue.size()) continue;
      for (auto& id : domain::playerIdsOf(games[queue.size()])) keptFree.insert(std::move(id));
    }
    // The first try also keeps out everyone on court now; the second try lifts only that rule.
    std::set<std::string> busy = keptFree;
    for (const auto& id : matching::onCourtIds(state.matches)) busy.insert(id);

    const auto context = matching::contextGames(state.matches, state.queues);
    const auto onlyCourt = [courtNumber](std::set<std::string> excluded) {
      return matching::MatchingOptions{std::vector{courtNumber}, std::move(excluded)};
    };
    // Second try: participants on court may be booked for the next turn.
    auto secondTry = [this, job, courtNumber, previous, context, options = onlyCourt(keptFree)] {
      jobs_.matchCourts(job, previous, context, options,
                        later([this, job, courtNumber](GamesOutcome outcome) {
                          courtGameFound(job, courtNumber, std::move(outcome), {}, true);
                        }));
    };
    // The first try passes secondTry as its fallback, and the second try has none.
    jobs_.matchCourts(job, previous, context, onlyCourt(std::move(busy)),
                      later([this, job, courtNumber, secondTry](GamesOutcome outcome) {
                        courtGameFound(job, courtNumber, std::move(outcome), secondTry, false);
                      }));
  });
}

void MatchingCommands::courtGameFound(const MatchingJob& job, int courtNumber, GamesOutcome outcome,
                                      const std::function<void()>& orElse, bool secondTry) {
  if (!outcome.ok()) return jobs_.reportMatchingFailure(job, outcome.failure());
  // Only a game with the Playing status counts as found.
  const CourtMatch* found = outcome.value() ? firstGame(*outcome.value()) : nullptr;
  // A first try that finds nothing falls through to the second try without ending the job.
  if (!found && orElse) return orElse();
  jobs_.finishMatchingJob(job);
  if (!found) {
    session_.showNotice("");
    session_.showAlert(courtText(courtNumber) + " 대기게임을 만들 수 없어요",
                       kCourtGameFailedMessage, kCourtGameFailedDetail);
    return;
  }
  CourtMatch game = *found;
  // The found game is marked Automatic before it joins the queue.
  game.origin = domain::MatchOrigin::Automatic;
  const auto& state = session_.state();
  CourtQueues queues = state.queues;
  queues[courtNumber].push_back(game);
  const std::string label = courtText(courtNumber) + " 자동 대기게임 추가";
  if (!commit(state.matches, std::move(queues), label)) return;
  // Read from the live board after the commit. Only a second-try game can hold someone on court,
  // since the first try excluded them.
  const auto onCourt = matching::onCourtIds(session_.state().matches);
  const auto ids = domain::playerIdsOf(game);
  const bool tookOnCourt = secondTry && std::any_of(ids.begin(), ids.end(), [&](const auto& id) {
                             return onCourt.count(id) > 0;
                           });
  session_.showNotice(courtText(courtNumber) + "에 공정성 알고리즘으로 대기게임 1개를 추가했어요." +
                      (tookOnCourt ? kCourtGameTookOnCourt : kCourtGameTookWaiting));
}

void MatchingCommands::fullAutomaticSchedule(platform::Dialogs& dialogs) {
  if (!available().automaticMatching) return;
  // Confirmation is asked only when current games exist, because the schedule replaces them.
  if (session_.state().matches && !dialogs.confirm(kScheduleQuestion)) return;
  session_.run([&] {
    // The plan is shared, so each continuation keeps it alive between searches.
    auto plan = std::make_shared<SchedulePlan>();
    plan->job = jobs_.beginMatchingJob();
    plan->requestedRounds = waitingRounds_;
    // Only today's history counts for the current round.
    jobs_.matchCourts(plan->job, {}, {}, {}, later([this, plan](GamesOutcome outcome) {
                        scheduleCurrentRound(plan, std::move(outcome));
                      }));
  });
}

void MatchingCommands::scheduleCurrentRound(const std::shared_ptr<SchedulePlan>& plan,
                                            GamesOutcome outcome) {
  if (!outcome.ok()) return jobs_.reportMatchingFailure(plan->job, outcome.failure());
  if (!outcome.value()) {
    jobs_.finishMatchingJob(plan->job);
    return session_.showNotice(kNoCurrentRound);
  }
  // The current round seeds the plan: an empty queue per court, its own groups as the previous
  // groups, and itself as the context.
  plan->current = std::move(outcome).value().value();
  plan->queues = emptyQueues();
  plan->previous = matching::currentGroups(plan->current);
  plan->context = plan->current;
  nextWaitingRound(plan);
}

void MatchingCommands::nextWaitingRound(const std::shared_ptr<SchedulePlan>& plan) {
  // The chain ends once the requested number of rounds is made. With zero rounds requested, the
  // current games commit at once.
  if (plan->madeRounds >= plan->requestedRounds) return commitSchedule(plan);
  jobs_.matchCourts(plan->job, plan->previous, plan->context, {},
                    later([this, plan](GamesOutcome outcome) {
                      scheduleWaitingRound(plan, std::move(outcome));
                    }));
}

void MatchingCommands::scheduleWaitingRound(const std::shared_ptr<SchedulePlan>& plan,
                                            GamesOutcome outcome) {
  if (!outcome.ok()) return jobs_.reportMatchingFailure(plan->job, outcome.failure());
  // A round that cannot be made ends the chain early. The games made so far are still committed,
  // and madeRounds stays below the request.
  if (!outcome.value()) return commitSchedule(plan);
  const auto& round = *outcome.value();
  appendGames(round, plan->queues);
  // Each round must not repeat the round just before it, not earlier ones.
  plan->previous = matching::currentGroups(round);
  // The context keeps growing, so each later search sees every game already scheduled.
  plan->context.insert(plan->context.end(), round.begin(), round.end());
  ++plan->madeRounds;
  nextWaitingRound(plan);
}

void MatchingCommands::commitSchedule(const std::shared_ptr<SchedulePlan>& plan) {
  jobs_.finishMatchingJob(plan->job);
  if (!commit(plan->current, plan->queues, kScheduleLabel)) return;
  session_.replacePins({}, {});
  const std::string rounds = std::to_string(plan->madeRounds);
  // The notice tells a full schedule from a partial one: 3 requested and 2 made gives the second
  // text with 2.
  session_.showNotice(plan->madeRounds == plan->requestedRounds
                          ? "현재 경기와 대기 " + rounds + "라운드를 모두 자동 편성했어요."
                          : "현재 경기와 대기 " + rounds +
                                "라운드까지 편성했어요. 이후 조합은 중복 방지 조건을 만족하지 "
                                "못했어요.");
  showMatchBoard(true);
}

bool MatchingCommands::commit(CurrentGames matches, CourtQueues queues,
                              const std::string& undoLabel) {
  const auto result = session_.commitBoard(std::move(matches), std::move(queues),
                                           CommitOptions{undoLabel, std::nullopt});
  // A refused board shows its failure alert here, so callers only stop on false.
  if (!result.ok) session_.showCommitFailure(result);
  return result.ok;
}

// One empty queue per configured court. Without court settings the map is empty.
CourtQueues MatchingCommands::emptyQueues() const {
  CourtQueues queues;
  if (const auto& settings = session_.state().courtSettings) {
    for (const int court : settings->numbers) queues[court] = {};
  }
  return queues;
}

void MatchingCommands::showMatchBoard(bool closeEditTarget) {
  session_.setView(OperatorView::Operations);
  callHook(hooks_.closeEditor);
  if (closeEditTarget) callHook(hooks_.closeEditTarget);
  // The scroll waits kScrollDelayMs and is skipped when this object is gone by then.
  scheduler_.after(kScrollDelayMs, [this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) callHook(hooks_.scrollToBoard);
  });
}

void MatchingCommands::callHook(const std::function<void()>& hook) const {
  // Unset hooks are skipped.
  if (hook) hook();
}

}  // namespace plumora::app
