#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "persistence/outcome.h"
#include "persistence/sql_value.h"

struct sqlite3;

namespace plumora::persistence {

enum class OpenMode {
  // The application's own connection: creates the file when missing.
  ReadWriteCreate,
  // For looking at a database without any chance of changing it, and without
  // leaving files beside it: a database whose writer has gone away (no -wal or
  // -journal file) is opened immutable, so SQLite creates no -wal or -shm file.
  ReadOnly,
};

// One SQLite connection. Every statement is prepared on its own and its values are
// bound to the placeholders $1, $2, ... (or ?), never spliced into the text. A
// connection is used by one thread at a time.
class Database {
 public:
  static Outcome<Database> open(const std::filesystem::path& file, OpenMode mode);

  Database(Database&&) noexcept = default;
  Database& operator=(Database&&) noexcept = default;
  ~Database() = default;

  // Runs one statement to its end; answers the rows it changed and the last row id.
  Outcome<ExecuteResult> execute(std::string_view sql, const std::vector<SqlValue>& values = {});
  // Runs one query and answers every row in result order.
  Outcome<std::vector<SqlRow>> select(std::string_view sql,
                                      const std::vector<SqlValue>& values = {});

 private:
  struct Closer {
    void operator()(sqlite3* handle) const;
  };
  explicit Database(sqlite3* handle) : handle_(handle) {}

  std::unique_ptr<sqlite3, Closer> handle_;
};

}  // namespace plumora::persistence
