#include "matching/search_side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "builders.h"

namespace plumora::matching::search {
namespace {

// The front of the order must be exactly what a stable sort of all the keys gives,
// ties between equal keys included.
TEST(SearchSide, OrdersTheFrontAsAStableSortOfTheKeysWould) {
  platform::Mulberry32 make(3);
  for (int round = 0; round < 200; ++round) {
    const int size = 1 + static_cast<int>(make.next() * 30);
    MatchingRequest request;
    for (int i = 0; i < size; ++i) {
      // Few distinct priorities and draws, so that equal keys are common.
      request.players.push_back(testing::pooled("p" + std::to_string(i), domain::Gender::Man,
                                                domain::Grade::C, std::floor(make.next() * 3) * 5));
    }
    std::vector<double> draws;
    for (int i = 0; i < size; ++i) draws.push_back(std::floor(make.next() * 3) / 4);
    SearchSide side(request, domain::Gender::Man);
    testing::ScriptedRandom random(draws);
    side.draw(random);

    std::vector<std::uint32_t> expected(static_cast<std::size_t>(size));
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
      return request.players[a].priority + draws[a] * 10 <
             request.players[b].priority + draws[b] * 10;
    });
    const auto count = static_cast<std::size_t>(make.next() * (size + 1));
    ASSERT_TRUE(side.orderFront(count));
    for (std::size_t place = 0; place < count; ++place) {
      EXPECT_EQ(side.entryAt(place), expected[place]) << "round " << round << " place " << place;
    }
    EXPECT_FALSE(side.orderFront(static_cast<std::size_t>(size) + 1));
  }
}

}  // namespace
}  // namespace plumora::matching::search
