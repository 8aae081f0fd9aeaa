#pragma once

#include <string>
#include <utility>
#include <variant>

namespace plumora::persistence {

// Why a storage request did not succeed, as a text for the log.
struct Failure {
  std::string message;
};

// The answer of anything that touches the disk: a value, or the failure that stopped it.
template <typename T>
class Outcome {
 public:
  Outcome(T value) : state_(std::move(value)) {}
  Outcome(Failure failure) : state_(std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const { return std::get<1>(state_).message; }

 private:
  std::variant<T, Failure> state_;
};

// The value of a request that answers nothing but success.
struct Done {
  bool operator==(const Done&) const = default;
};

}  // namespace plumora::persistence
