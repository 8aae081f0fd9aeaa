/*
 * Reads a named argument from the page's JSON, as an integer or as text.
 */
#include "app/intent_args.h"

#include <charconv>

#include "domain/json_fields.h"

namespace plumora::app {

std::optional<int> intArg(const domain::Json& args, const char* name) {
  // A JSON integer outside the 32-bit range gives nothing rather than being truncated.
  if (const auto number = domain::fields::integer(args, name)) {
    if (*number >= INT32_MIN && *number <= INT32_MAX) return static_cast<int>(*number);
    return std::nullopt;
  }
  const auto text = domain::fields::text(args, name);
  if (!text) return std::nullopt;
  int value = 0;
  // The text must parse as a whole decimal int: "12" gives 12, "-3" gives -3, "12a" gives nothing.
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

std::optional<std::string> textArg(const domain::Json& args, const char* name) {
  return domain::fields::text(args, name);
}

}  // namespace plumora::app
