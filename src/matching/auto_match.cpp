/*
 * Finds the court arrangement by running levels of random attempts: most courts first, and for
 * each court total tolerance 0 before 1. It returns the first level that finds anything, as player
 * ids per court. Search owns the read-only SearchContext and the AttemptEvaluators, one per share
 * of a level. runLevel spreads the shares over threads, joins them, raises any failure again and
 * merges the share bests, so the answer matches a one-thread run. A source that cannot seek is
 * read in order by one evaluator.
 */
#include "matching/auto_match.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <span>
#include <system_error>
#include <thread>

#include "matching/attempt_evaluator.h"
#include "matching/auto_match_threads.h"
#include "matching/patterns.h"
#include "matching/shuffle.h"

namespace plumora::matching {
namespace {

using search::AttemptEvaluator;
using search::Best;
using search::Level;

// Each court total is tried first allowing no four whose stored count is above 0, then above 1,
// before fewer courts are tried.
constexpr std::array<int, 2> kTolerances{0, 1};
// Upper bound on the threads autoMatch uses, whatever the machine reports.
constexpr unsigned kMostThreads = 4;
// A thread is worth starting for about this many draws of attempts, a millisecond's work.
constexpr std::size_t kDrawsPerThread = 500'000;

// Attempts of one level may be evaluated by several threads, each taking every
// n-th attempt: every attempt's draws are known in advance from its place, and the
// best of each share is the first found in it, so the best of the shares' bests,
// the earliest on a full tie, is exactly one thread's answer. Interleaved shares
// all find good candidates early, which lets each pass over hopeless attempts.
class Search {
 public:
  // `drawsPerThread`: the work of attempts, in draws, worth one more thread.
  Search(const MatchingRequest& request, platform::Random& random, unsigned threads,
         std::size_t drawsPerThread)
      : context_(request),
        random_(random),
        seekable_(dynamic_cast<platform::SeekableRandom*>(&random)),
        threads_(seekable_ ? std::max(threads, 1u) : 1u),
        drawsPerThread_(std::max<std::size_t>(drawsPerThread, 1)) {}

  // None when no pattern fits the players and courts, when stop is raised, or when no level finds
  // an arrangement that keeps the hard rules.
  std::optional<MatchingResult> run(const std::stop_token& stop) {
    std::vector<CourtPattern> patterns =
        enumeratePatterns(static_cast<int>(context_.men.size()),
                          static_cast<int>(context_.women.size()), context_.request.courtCount);
    if (patterns.empty()) return std::nullopt;
    // This shuffle draws from the source before any level runs, so the order of patterns with
    // equal totals, and with it every later draw place, follows the seed.
    shuffleInPlace(std::span(patterns), random_);
    // The stable sort puts the most courts first and keeps the shuffled order within a total:
    // totals 3, 2, 3 become 3, 3, 2, with the two 3s still in shuffled order.
    std::stable_sort(patterns.begin(), patterns.end(),
                     [](const auto& a, const auto& b) { return a.total > b.total; });
    const int attempts = context_.request.attemptsPerPattern.value_or(kDefaultAttemptsPerPattern);
    for (auto first = patterns.begin(); first != patterns.end();) {
      // `last` ends the run of patterns that share this total; the sort makes each run contiguous.
      const auto last = std::find_if(first, patterns.end(),
                                     [&](const auto& p) { return p.total != first->total; });
      const std::span<const CourtPattern> ofTotal(first, last);
      // Sides are prepared once per total; both tolerances then reuse them.
      prepareSides(ofTotal);
      for (const int tolerance : kTolerances) {
        const Level level{ofTotal, attempts, tolerance,
                          context_.men.size() + context_.women.size()};
        // None means stop was raised in some share. A Best with found false means no attempt kept
        // the hard rules, so the next tolerance or smaller total is tried.
        const auto best = runLevel(level, stop);
        if (!best) return std::nullopt;
        if (best->found) return resultOf(*best);
      }
      first = last;
    }
    return std::nullopt;
  }

 private:
  // Readies each side for every player count its patterns need. A pattern that needs more players
  // than a side has is skipped here and rejected by arrange.
  void prepareSides(std::span<const CourtPattern> patterns) {
    for (const auto& p : patterns) {
      const auto men = static_cast<std::size_t>(2 * p.mixed + 4 * p.mens);
      const auto women = static_cast<std::size_t>(2 * p.mixed + 4 * p.womens);
      if (men <= context_.men.size()) context_.men.prepare(men);
      if (women <= context_.women.size()) context_.women.prepare(women);
    }
  }

  std::optional<Best> runLevel(const Level& level, const std::stop_token& stop) {
    const std::size_t size = level.size();
    const std::size_t shares = sharesFor(level);
    // Evaluators are kept across levels and only added, so a level with more shares than the last
    // reuses the first ones.
    while (evaluators_.size() < shares) {
      evaluators_.push_back(std::make_unique<AttemptEvaluator>(context_, random_));
    }
    std::vector<std::optional<Best>> bests(shares);
    std::vector<std::exception_ptr> failures(shares);
    // Share s takes attempts s, s + shares, s + 2 x shares and so on.
    const auto share = [&](std::size_t s) {
      try {
        bests[s] = evaluators_[s]->run(level, s, shares, stop);
      } catch (...) {
        failures[s] = std::current_exception();  // raised again on the calling thread
      }
    };
    {
      // The jthreads join when this block ends, so bests and failures are read only after every
      // share has finished.
      std::vector<std::jthread> workers;
      for (std::size_t s = 1; s < shares; ++s) {
        try {
          workers.emplace_back(share, s);
        } catch (const std::system_error&) {
          share(s);  // no thread to be had: this one does the share
        }
      }
      share(0);
    }
    // Raised again in share order, once no share is still running.
    for (const auto& failure : failures) {
      if (failure) std::rethrow_exception(failure);
    }
    // Attempts read draws at offsets from where the source stood, so the source is moved past all
    // of them. For example, 300 attempts with a 14-draw window skip 4200, and the next level
    // starts at the same place for any share count.
    if (seekable_) seekable_->skip(std::uint64_t{size} * level.window());
    return merged(bests);
  }

  std::size_t sharesFor(const Level& level) const {
    // 2000 attempts over 20 sides is 40000 draws, less than 500000, so worth is 0 and one share
    // runs.
    const std::size_t worth = level.size() * level.sides / drawsPerThread_;
    // Never more shares than attempts, never fewer than one, never more than threads_.
    return std::clamp<std::size_t>(std::min(worth, level.size()), 1, threads_);
  }

  std::optional<Best> merged(std::vector<std::optional<Best>>& bests) const {
    Best* chosen = nullptr;
    for (auto& best : bests) {
      // One stopped share makes the whole level count as stopped.
      if (!best) return std::nullopt;
      if (!best->found) continue;
      if (!chosen || isBetter(*best, *chosen)) chosen = &*best;
    }
    // An empty Best, with found false, when no share found anything.
    return chosen ? std::move(*chosen) : Best{};
  }

  // Quality scores are computed only on a tie of the leading measures, and stored back so each
  // Best is priced once.
  bool isBetter(Best& candidate, Best& best) const {
    const int leading = compareLeadingMeasures(candidate.measures, best.measures);
    if (leading != 0) return leading < 0;
    for (Best* b : {&candidate, &best}) {
      if (b->qualityKnown) continue;
      b->measures.qualityScore = search::qualityOf(context_, *b);
      b->qualityKnown = true;
    }
    if (candidate.measures.qualityScore != best.measures.qualityScore) {
      return candidate.measures.qualityScore < best.measures.qualityScore;
    }
    // The earlier attempt wins a full tie, as a single evaluator keeping the first found would, so
    // the order of shares in bests does not matter.
    return candidate.attempt < best.attempt;
  }

  MatchingResult resultOf(const Best& best) const {
    MatchingResult result;
    result.slots.resize(context_.courtCount);
    for (std::size_t g = 0; g < best.count; ++g) {
      const search::Group& group = best.groups[g];
      // priceGroup picks the same cheapest split the quality cost used; id maps a group position
      // to its player id.
      const auto split = search::priceGroup(context_, group).split;
      const auto id = [&](int i) { return context_.request.players[group.entries[i]].id; };
      result.slots[g] =
          CourtSlot{group.type, {id(split.a0), id(split.a1)}, {id(split.b0), id(split.b1)}};
    }
    return result;
  }

  search::SearchContext context_;
  platform::Random& random_;
  // Null when the source cannot seek; threads_ is then 1.
  platform::SeekableRandom* seekable_;
  unsigned threads_;
  std::size_t drawsPerThread_;
  std::vector<std::unique_ptr<AttemptEvaluator>> evaluators_;
};

}  // namespace

std::optional<MatchingResult> autoMatchOnThreads(const MatchingRequest& request,
                                                 platform::Random& random, std::stop_token stop,
                                                 unsigned threads) {
  // With drawsPerThread 1, every level is worth every thread, so shares are min(attempts,
  // threads).
  return Search(request, random, threads, 1).run(stop);
}

std::optional<MatchingResult> autoMatch(const MatchingRequest& request, platform::Random& random,
                                        std::stop_token stop) {
  // hardware_concurrency may report 0; the clamp turns that into 1 and caps it at 4.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
  return Search(request, random, threads, kDrawsPerThread).run(stop);
}

}  // namespace plumora::matching
