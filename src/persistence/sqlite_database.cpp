#include "persistence/sqlite_database.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <optional>
#include <set>
#include <string>

namespace plumora::persistence {
namespace {

// One writer (the operator window) and one reader (the participant window) share
// the file. In WAL mode the reader never blocks the writer and sees only committed
// flushes; the busy timeout covers the short moments when a checkpoint or another
// process holds a lock, so a request waits a little instead of failing at once.
// synchronous=FULL makes every committed flush survive a power cut, not only a
// crash of the program: the evening must not be lost, and a flush is one commit. The
// page cache of 64 MiB holds a long game history's pages across the flushes that pass
// the snapshots through it, so comparing the history with its next version and finding
// the stamps of the rows behind it read memory, not the file.
constexpr int kBusyTimeoutMs = 5000;
constexpr const char* kReadWriteSettings[] = {
    "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA cache_size = -65536"};
// What a program that was stopped hard left in the log is folded into the file while
// the database opens, not by the first flush after it (whose change would wait for it).
constexpr const char* kFoldLeftoverLog = "PRAGMA wal_checkpoint(PASSIVE)";

struct Finalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

Failure failureOf(sqlite3* handle) { return Failure{sqlite3_errmsg(handle)}; }

bool onlyBlanks(const char* from, const char* to) {
  for (const char* c = from; c < to; ++c) {
    if (*c != ';' && *c != ' ' && *c != '\n' && *c != '\t' && *c != '\r') return false;
  }
  return true;
}

Outcome<Statement> prepare(sqlite3* handle, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(handle, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
  Statement statement(raw);
  if (rc != SQLITE_OK) return failureOf(handle);
  if (!statement) return Failure{"the request holds no statement"};
  if (!onlyBlanks(tail, sql.data() + sql.size())) {
    return Failure{"a request runs exactly one statement"};
  }
  return statement;
}

// "$3", "?3" or a bare "?" (its position) name value number 3; other names are not ours.
std::optional<std::size_t> valueNumber(const char* name, int position) {
  if (name == nullptr) return static_cast<std::size_t>(position);
  const std::string_view text(name);
  if (text.size() < 2 || (text[0] != '$' && text[0] != '?')) return std::nullopt;
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number == 0) return std::nullopt;
  return number;
}

int bindOne(sqlite3_stmt* statement, int index, const SqlValue& value) {
  // The values outlive the statement's run, so SQLite need not copy large texts.
  if (const auto* text = std::get_if<std::string>(&value)) {
    return sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_STATIC,
                               SQLITE_UTF8);
  }
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    return sqlite3_bind_int64(statement, index, *integer);
  }
  if (const auto* real = std::get_if<double>(&value)) {
    return sqlite3_bind_double(statement, index, *real);
  }
  return sqlite3_bind_null(statement, index);
}

Outcome<Done> bindAll(sqlite3* handle, sqlite3_stmt* statement,
                      const std::vector<SqlValue>& values) {
  std::set<std::size_t> used;
  const int count = sqlite3_bind_parameter_count(statement);
  for (int index = 1; index <= count; ++index) {
    const auto number = valueNumber(sqlite3_bind_parameter_name(statement, index), index);
    if (!number || *number > values.size()) {
      return Failure{"no value given for placeholder " + std::to_string(index)};
    }
    if (bindOne(statement, index, values[*number - 1]) != SQLITE_OK) return failureOf(handle);
    used.insert(*number);
  }
  if (used.size() != values.size()) {
    return Failure{std::to_string(values.size()) + " values given for " +
                   std::to_string(used.size()) + " placeholders"};
  }
  return Done{};
}

SqlValue columnValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: return sqlite3_column_double(statement, column);
    case SQLITE_NULL: return nullptr;
    default: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
      return bytes ? std::string(bytes, size) : std::string();
    }
  }
}

SqlRow currentRow(sqlite3_stmt* statement) {
  SqlRow row;
  const int columns = sqlite3_column_count(statement);
  for (int column = 0; column < columns; ++column) {
    row.emplace(sqlite3_column_name(statement, column), columnValue(statement, column));
  }
  return row;
}

// Prepares and binds; runs `onRow` for each result row; answers the final step code.
template <typename OnRow>
Outcome<Done> run(sqlite3* handle, std::string_view sql, const std::vector<SqlValue>& values,
                  OnRow onRow) {
  auto statement = prepare(handle, sql);
  if (!statement.ok()) return Failure{statement.error()};
  sqlite3_stmt* raw = statement.value().get();
  if (auto bound = bindAll(handle, raw, values); !bound.ok()) return bound;
  for (;;) {
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE) return Done{};
    if (rc != SQLITE_ROW) return failureOf(handle);
    onRow(raw);
  }
}

// "file:" followed by the absolute path, every byte outside the plain ones
// percent-encoded, so no character of the path reads as a URI's query or fragment.
std::string fileUri(const std::filesystem::path& file, std::string_view query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const unsigned char c : std::filesystem::absolute(file).string()) {
    const bool plain = std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri + "?" + std::string(query);
}

bool besideExists(const std::filesystem::path& file, std::string_view suffix) {
  std::error_code ignored;
  return std::filesystem::exists(file.string() + std::string(suffix), ignored);
}

// Read-only, and immutable when no writer has left a -wal or -journal file, so
// that nothing new appears beside the file.
std::string readOnlyUri(const std::filesystem::path& file) {
  const bool writerTraces = besideExists(file, "-wal") || besideExists(file, "-journal");
  return fileUri(file, writerTraces ? "mode=ro" : "mode=ro&immutable=1");
}

}  // namespace

void Database::Closer::operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }

Outcome<Database> Database::open(const std::filesystem::path& file, OpenMode mode) {
  const bool readOnly = mode == OpenMode::ReadOnly;
  const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                             : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const std::string name = readOnly ? readOnlyUri(file) : file.string();
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  Database database(raw);
  if (rc != SQLITE_OK) {
    return Failure{"cannot open " + file.string() + ": " +
                   (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc))};
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  if (mode == OpenMode::ReadWriteCreate) {
    for (const char* setting : kReadWriteSettings) {
      if (auto applied = database.execute(setting); !applied.ok()) {
        return Failure{"cannot prepare " + file.string() + ": " + applied.error()};
      }
    }
    database.execute(kFoldLeftoverLog);  // the next checkpoint folds in what this one could not
  }
  return database;
}

Outcome<ExecuteResult> Database::execute(std::string_view sql,
                                         const std::vector<SqlValue>& values) {
  sqlite3* handle = handle_.get();
  const auto totalBefore = sqlite3_total_changes64(handle);
  auto done = run(handle, sql, values, [](sqlite3_stmt*) {});
  if (!done.ok()) return Failure{done.error()};
  // sqlite3_changes keeps the count of an earlier statement after DDL; only trust
  // it when this statement changed anything at all.
  const bool changed = sqlite3_total_changes64(handle) != totalBefore;
  return ExecuteResult{changed ? sqlite3_changes64(handle) : 0, sqlite3_last_insert_rowid(handle)};
}

Outcome<std::vector<SqlRow>> Database::select(std::string_view sql,
                                              const std::vector<SqlValue>& values) {
  std::vector<SqlRow> rows;
  auto done = run(handle_.get(), sql, values,
                  [&rows](sqlite3_stmt* statement) { rows.push_back(currentRow(statement)); });
  if (!done.ok()) return Failure{done.error()};
  return rows;
}

}  // namespace plumora::persistence
