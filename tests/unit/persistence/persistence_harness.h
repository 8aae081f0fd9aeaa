/*
 * Test helpers for the persistence suites: a temporary folder removed when it goes out of scope, a
 * listing of a store's keys, a wait that turns a callback-style request into a plain Outcome, and
 * a read-only probe that queries a database file directly. await keeps calling the
 * ManualScheduler's waitForPosted until the answer callback has filled its result. DatabaseProbe
 * opens its own connection once, at construction, and reports failures through gtest expectations
 * instead of throwing.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "persistence/outcome.h"
#include "persistence/sql_service.h"
#include "persistence/sqlite_database.h"
#include "persistence/working_store.h"
#include "platform/manual_scheduler.h"

namespace plumora::persistence::testing {

// A folder of its own for one test, removed afterwards.
class TempDir {
 public:
  explicit TempDir(const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must live in a mutable string
    // whose buffer is passed.
    std::string pattern = (parent / "plumora-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // Removal errors are swallowed so the destructor never throws; a folder left behind does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Copying is deleted because two copies would each remove the same folder when destroyed.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The store's keys, walked by position.
inline std::vector<std::string> keysOf(const WorkingStore& store) {
  std::vector<std::string> keys;
  // Walks positions 0 to count() - 1 and dereferences each keyAt result without a check, so every
  // position below count() is taken to hold a key.
  for (std::size_t i = 0; i < store.count(); ++i) keys.push_back(*store.keyAt(i));
  return keys;
}

// Makes a request and waits (in real time) for its answer to be posted back.
template <typename T>
Outcome<T> await(platform::ManualScheduler& scheduler,
                 const std::function<void(Answer<T>)>& request) {
  // Stays empty until the answer callback runs, which happens only once the scheduler runs what
  // the SQL thread posted.
  std::optional<Outcome<T>> result;
  request([&result](Outcome<T> answer) { result.emplace(std::move(answer)); });
  // Each waitForPosted call is given 10'000; a false return ends the wait with a Failure instead
  // of blocking the test forever, and a true return without an answer loops again.
  while (!result) {
    if (!scheduler.waitForPosted(10'000)) return Failure{"no answer from the SQL thread"};
  }
  return std::move(*result);
}

// The test's own connection to a database file, to look at what the program wrote.
class DatabaseProbe {
 public:
  // Read-only, so the probe cannot change what the program wrote; an open failure is kept and
  // reported again at every query.
  explicit DatabaseProbe(const std::filesystem::path& file)
      : database_(Database::open(file, OpenMode::ReadOnly)) {}

  std::vector<SqlRow> rows(std::string_view query, const std::vector<SqlValue>& values = {}) {
    // Failures are non-fatal expectations followed by an empty list, so the calling test goes on
    // and sees empty results.
    EXPECT_TRUE(database_.ok()) << database_.error();
    if (!database_.ok()) return {};
    auto rows = database_.value().select(query, values);
    EXPECT_TRUE(rows.ok()) << rows.error();
    return rows.ok() ? rows.value() : std::vector<SqlRow>{};
  }

  std::optional<std::string> revision() {
    // No row gives nullopt, which tests use to tell a database that has no revision at all.
    const auto found = rows("SELECT value FROM app_meta WHERE key = 'storage_revision'");
    if (found.empty()) return std::nullopt;
    // The value column is read as text; std::get throws if it holds another type.
    return std::get<std::string>(found.front().at("value"));
  }

  std::vector<std::int64_t> snapshotIds() {
    std::vector<std::int64_t> ids;
    // Ordered by id so tests can compare against an ascending list of ids.
    for (const auto& row : rows("SELECT id FROM storage_snapshots ORDER BY id")) {
      ids.push_back(std::get<std::int64_t>(row.at("id")));
    }
    return ids;
  }

  std::string newestSnapshotPayload() {
    // The highest id is the newest snapshot; an empty table gives an empty string.
    const auto found = rows("SELECT payload FROM storage_snapshots ORDER BY id DESC LIMIT 1");
    return found.empty() ? std::string() : std::get<std::string>(found.front().at("payload"));
  }

  std::map<std::string, std::string> storage() {
    std::map<std::string, std::string> entries;
    for (const auto& row : rows("SELECT key, value FROM app_storage")) {
      entries[std::get<std::string>(row.at("key"))] = std::get<std::string>(row.at("value"));
    }
    return entries;
  }

 private:
  Outcome<Database> database_;
};

}  // namespace plumora::persistence::testing
