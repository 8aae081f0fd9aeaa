#pragma once

#include <cstdint>
#include <vector>

#include "matching/matching_request.h"
#include "platform/random.h"

namespace plumora::matching::search {

// One gender's players of the pool and their order in the current attempt.
class SearchSide {
 public:
  SearchSide(const MatchingRequest& request, domain::Gender gender);

  std::size_t size() const { return entries_.size(); }

  // One draw per player in request order: key = priority + draw x 10, so that
  // players within ten points of each other can change places.
  void draw(platform::Random& random);

  // Orders the `count` smallest keys (request order on equal keys, as a stable
  // sort would). Only the front of the order is ever used, so the rest is never
  // sorted. False when the side has fewer players.
  bool orderFront(std::size_t count);

  // The request entry at place `place` of the ordered front.
  std::uint32_t entryAt(std::size_t place) const { return entries_[front_[place].position]; }

 private:
  struct Ranked {
    double key;
    std::uint32_t position;
  };

  static bool before(const Ranked& a, const Ranked& b) {
    return a.key < b.key || (a.key == b.key && a.position < b.position);
  }

  void insert(const Ranked& item, std::size_t& filled, std::size_t count);

  std::vector<std::uint32_t> entries_;  // request entries of this gender, request order
  std::vector<double> priority_;        // by position
  std::vector<std::uint32_t> byPriority_;
  std::vector<double> keys_;
  std::vector<Ranked> front_;
};

}  // namespace plumora::matching::search
