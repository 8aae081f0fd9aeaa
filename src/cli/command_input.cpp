/*
 * Two helpers for commands: the wall-clock time in milliseconds, and the whole standard input
 * parsed as one JSON value.
 */
#include "cli/command_input.h"

#include <chrono>
#include <istream>
#include <iterator>
#include <string>
#include <utility>

#include "cli/args.h"

namespace plumora::cli {

domain::Millis wallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

domain::Json readJsonInput(std::istream& in) {
  // Reads to the end of the stream, so trailing text after a value makes the whole input fail to
  // parse.
  const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto json = domain::parseJson(input);
  if (!json) throw BadInput("standard input is not one JSON value");
  return std::move(*json);
}

}  // namespace plumora::cli
