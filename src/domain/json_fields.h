/*
 * Reads single members of a JSON value into optionals, giving no value for a non-object, a missing
 * member or a wrong type instead of throwing as a typed get would. member is the shared lookup;
 * text, number, integer and boolean check the type before they convert, and orNull goes the other
 * way, from an optional to JSON null.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "domain/json_codec.h"

// Small readers of single members that never throw; shared by the record codecs.
namespace plumora::domain::fields {

inline const Json* member(const Json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

inline std::optional<std::string> text(const Json& object, const char* name) {
  const Json* value = member(object, name);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// Any finite JSON number, truncated to whole milliseconds.
inline std::optional<std::int64_t> number(const Json& object, const char* name) {
  const Json* value = member(object, name);
  if (!value || !value->is_number()) return std::nullopt;
  if (value->is_number_integer()) return value->get<std::int64_t>();
  const double d = value->get<double>();
  // 9e15 lies below 2^53, so every accepted double fits in int64; the cast truncates toward zero,
  // so -1.5 gives -1.
  if (!std::isfinite(d) || std::fabs(d) > 9.0e15) return std::nullopt;
  return static_cast<std::int64_t>(d);
}

// A JSON number with no fraction (3 and 3.0 both count).
inline std::optional<std::int64_t> integer(const Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (!value.is_number_float()) return std::nullopt;
  const double d = value.get<double>();
  // 3.0 passes as 3; 3.5, infinity and values past 9e15 give no value.
  if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e15) return std::nullopt;
  return static_cast<std::int64_t>(d);
}

inline std::optional<std::int64_t> integer(const Json& object, const char* name) {
  const Json* value = member(object, name);
  return value ? integer(*value) : std::nullopt;
}

inline std::optional<bool> boolean(const Json& object, const char* name) {
  const Json* value = member(object, name);
  if (!value || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

template <typename T>
Json orNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace plumora::domain::fields
