/*
 * Implements strict readers for outside JSON. Each reader checks the kind of a value and either
 * returns it or throws Refused with a message that begins with the path the caller built. The
 * typed readers build on one another, with wholeAt on numberAt and textsAt on arrayAt and textAt,
 * so one failure rule holds throughout. describe shortens values for these messages.
 */
#include "matching/json_reader.h"

#include <cmath>

namespace plumora::matching::json_reader {

std::string describe(const Json& value) {
  if (value.is_array()) return "a list";
  if (value.is_object()) return "an object";
  // A scalar that dumps to more than 40 bytes keeps its first 37 bytes plus "...", so the result
  // never exceeds 40 bytes.
  constexpr std::size_t kShown = 40;
  const std::string text = value.dump();
  if (text.size() <= kShown) return text;
  std::size_t cut = kShown - 3;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

void refuse(const std::string& path, const std::string& what) { throw Refused(path + ": " + what); }

const Json& required(const Json& object, const char* name, const std::string& path) {
  const auto found = object.find(name);
  // Callers pass a path ending in ".", so the message names the member itself, such as
  // players[0].id. Because refuse never returns, the dereference below runs only for a found
  // member.
  if (found == object.end()) refuse(path + name, "missing");
  return *found;
}

const Json* optionalMember(const Json& object, const char* name) {
  const auto found = object.find(name);
  // The returned pointer points into `object`, so it is valid only while that Json lives.
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

const Json& objectAt(const Json& value, const std::string& path) {
  if (!value.is_object()) refuse(path, "expected an object, got " + describe(value));
  return value;
}

const Json& arrayAt(const Json& value, const std::string& path) {
  if (!value.is_array()) refuse(path, "expected a list, got " + describe(value));
  return value;
}

std::string textAt(const Json& value, const std::string& path) {
  if (!value.is_string()) refuse(path, "expected a text, got " + describe(value));
  return value.get<std::string>();
}

double numberAt(const Json& value, const std::string& path) {
  if (!value.is_number()) refuse(path, "expected a number, got " + describe(value));
  const double number = value.get<double>();
  // Infinity and NaN are refused here, so every caller of numberAt gets a finite double.
  if (!std::isfinite(number)) refuse(path, "the number is too large");
  return number;
}

std::int64_t wholeAt(const Json& value, const std::string& path, double least, double most) {
  const double number = numberAt(value, path);
  // Comparing with trunc rejects fractions such as 2.5. A NaN never gets here because numberAt
  // refuses it.
  if (std::trunc(number) != number) refuse(path, "expected a whole number, got " + describe(value));
  if (number < least || number > most) {
    refuse(path, "must be from " + describe(Json(static_cast<std::int64_t>(least))) + " to " +
                     describe(Json(static_cast<std::int64_t>(most))) + ", got " + describe(value));
  }
  // A value stored as an integer is returned exactly as stored. A double such as 3.0 is converted
  // only after the checks above have shown it is whole and in range.
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return static_cast<std::int64_t>(number);
}

bool booleanAt(const Json& value, const std::string& path) {
  if (!value.is_boolean()) refuse(path, "expected true or false, got " + describe(value));
  return value.get<bool>();
}

std::vector<std::string> textsAt(const Json& value, const std::string& path) {
  std::vector<std::string> texts;
  // A non-list is refused before any element is read. Each element's path carries its index, as in
  // previousGroups[2].
  for (std::size_t i = 0; i < arrayAt(value, path).size(); ++i) {
    texts.push_back(textAt(value[i], path + "[" + std::to_string(i) + "]"));
  }
  return texts;
}

}  // namespace plumora::matching::json_reader
