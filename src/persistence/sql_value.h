#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace plumora::persistence {

// A bound value or a read column: NULL, INTEGER, REAL or TEXT.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// One result row, keyed by column name.
using SqlRow = std::map<std::string, SqlValue, std::less<>>;

struct ExecuteResult {
  std::int64_t rowsAffected = 0;
  std::int64_t lastInsertId = 0;

  bool operator==(const ExecuteResult&) const = default;
};

}  // namespace plumora::persistence
