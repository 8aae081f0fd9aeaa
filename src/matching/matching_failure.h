#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace plumora::matching {

// A cancelled calculation is told apart from every other failure by its kind alone:
// it is never reported to the operator.
enum class MatchingFailureKind { Cancelled, Error };

struct MatchingFailure {
  MatchingFailureKind kind = MatchingFailureKind::Error;
  std::string message;  // empty when the failure carries no text

  bool cancelled() const { return kind == MatchingFailureKind::Cancelled; }
  bool operator==(const MatchingFailure&) const = default;
};

// The answer of a matching step: a value, or the failure that stopped it.
template <typename T>
class MatchingOutcome {
 public:
  MatchingOutcome(T value) : state_(std::move(value)) {}
  MatchingOutcome(MatchingFailure failure) : state_(std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const MatchingFailure& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, MatchingFailure> state_;
};

// Thrown by a search that fails with a text meant for the operator. Any other
// exception out of a search counts as a failure without a text.
class SearchFailure : public std::runtime_error {
 public:
  explicit SearchFailure(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace plumora::matching
