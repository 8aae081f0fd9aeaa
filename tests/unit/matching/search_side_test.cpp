#include "matching/search_side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "builders.h"

namespace plumora::matching::search {
namespace {

// The front must be exactly what a stable sort of all the keys gives, ties between
// equal keys included, whether the draws are read in order or picked out ahead.
TEST(SearchSide, OrdersTheFrontAsAStableSortOfTheKeysWould) {
  platform::Mulberry32 make(3);
  for (int round = 0; round < 400; ++round) {
    const int size = 1 + static_cast<int>(make.next() * 30);
    MatchingRequest request;
    const double spacing = round % 2 ? 5 : 11;
    for (int i = 0; i < size; ++i) {
      // Few distinct priorities and draws, so that equal keys are common.
      request.players.push_back(testing::pooled("p" + std::to_string(i), domain::Gender::Man,
                                                domain::Grade::C,
                                                std::floor(make.next() * 4) * spacing));
    }
    std::vector<double> draws;
    for (int i = 0; i < size; ++i) draws.push_back(std::floor(make.next() * 3) / 4);
    const ExactPriorities exact(request.players);
    const OpportunityRange range(request.players);
    SideRanks ranks(request, domain::Gender::Man, 0, exact, range);
    SearchSide side(ranks);
    testing::ScriptedRandom random(draws);
    DrawWindow window(random);
    window.open(0, static_cast<std::uint32_t>(size));

    std::vector<std::uint32_t> expected(static_cast<std::size_t>(size));
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
      return request.players[a].priority + draws[a] * 10 <
             request.players[b].priority + draws[b] * 10;
    });
    const auto count = static_cast<std::size_t>(make.next() * (size + 1));
    ranks.prepare(count);
    const ChosenMeasures chosen = side.choose(count, window);
    side.order(window);
    std::int64_t priority = 0;
    for (std::size_t place = 0; place < count; ++place) {
      EXPECT_EQ(side.entryAt(place), expected[place]) << "round " << round << " place " << place;
      priority += exact.scaled(expected[place]);
    }
    EXPECT_EQ(chosen.scaledPriority, priority) << "round " << round;
  }
}

}  // namespace
}  // namespace plumora::matching::search
