#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/json_codec.h"

// Strict readers of outside JSON (the command-line tool's input): each names the path
// of what it refuses. They throw `Refused`, which `readOrRefuse` turns into a text.
namespace plumora::matching::json_reader {

using domain::Json;

struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Whole numbers a double holds exactly.
inline constexpr double kLargestExactWhole = 9007199254740991.0;

// A value as it appears in the input, cut short (at a character boundary) when long.
// Lists and objects are only named: writing out a deeply nested one would recurse as
// deep as it goes.
std::string describe(const Json& value);

[[noreturn]] void refuse(const std::string& path, const std::string& what);

const Json& required(const Json& object, const char* name, const std::string& path);
// An optional member: absent and null both read as absent.
const Json* optionalMember(const Json& object, const char* name);
const Json& objectAt(const Json& value, const std::string& path);
const Json& arrayAt(const Json& value, const std::string& path);
std::string textAt(const Json& value, const std::string& path);
double numberAt(const Json& value, const std::string& path);
std::int64_t wholeAt(const Json& value, const std::string& path, double least, double most);
bool booleanAt(const Json& value, const std::string& path);
std::vector<std::string> textsAt(const Json& value, const std::string& path);

// Runs a reader; a refusal (or a JSON library failure) becomes `error` and no value.
template <typename Read>
auto readOrRefuse(const Read& read, std::string* error) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const Refused& refused) {
    if (error) *error = refused.what();
  } catch (const Json::exception& failure) {
    if (error) *error = failure.what();
  }
  return std::nullopt;
}

}  // namespace plumora::matching::json_reader
