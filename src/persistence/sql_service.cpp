/*
 * Runs every database request on one worker thread that owns all connections. Each public call
 * wraps its request in a job and enqueues it under `mutex_`. `serve` takes the jobs in order and
 * runs each one outside the lock. A job finds or opens its connection and posts its outcome back
 * through the scheduler via `answerWith`. Only `preload` blocks its caller instead. Destruction
 * asks the thread to stop; it drains the queue first, then closes the connections.
 */
#include "persistence/sql_service.h"

#include <future>
#include <system_error>

#include "persistence/config_directory.h"

namespace plumora::persistence {

SqlService::SqlService(platform::Scheduler& answers, std::filesystem::path directory,
                       std::vector<Migration> migrations)
    : answers_(answers),
      directory_(std::move(directory)),
      migrations_(std::move(migrations)),
      thread_([this](std::stop_token stop) { serve(stop); }) {}

SqlService::~SqlService() {
  // The stop request also wakes a wait in `serve`, and the join returns only after the remaining
  // jobs have run.
  thread_.request_stop();
  thread_.join();
}

void SqlService::enqueue(Job job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  // Notified after the lock is released, so the woken thread can take the mutex at once.
  wake_.notify_one();
}

void SqlService::serve(std::stop_token stop) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      // Returns when a job is queued or a stop is requested. A stop does not drop queued jobs: the
      // loop goes on until the queue is empty.
      wake_.wait(lock, stop, [this] { return !queue_.empty(); });
      if (queue_.empty()) break;  // asked to stop and nothing is left to do
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs without the lock, so callers enqueueing meanwhile never wait on the disk.
    job();
  }
  // The connections are closed on the thread that used them.
  connections_.clear();
}

Outcome<std::string> SqlService::preload(const std::string& db) {
  std::promise<Outcome<std::string>> opened;
  auto result = opened.get_future();
  // Capturing `db` and `opened` by reference holds because `get` below blocks until the job has
  // run. The result is returned directly, not posted.
  enqueue([this, &db, &opened] { opened.set_value(open(db)); });
  return result.get();
}

void SqlService::load(std::string db, Answer<std::string> answer) {
  enqueue([this, db = std::move(db), answer = std::move(answer)]() mutable {
    answerWith(std::move(answer), open(db));
  });
}

void SqlService::execute(std::string db, std::string query, std::vector<SqlValue> values,
                         Answer<ExecuteResult> answer) {
  run<ExecuteResult>(
      std::move(db),
      [query = std::move(query), values = std::move(values)](Database& database) {
        return database.execute(query, values);
      },
      std::move(answer));
}

void SqlService::select(std::string db, std::string query, std::vector<SqlValue> values,
                        Answer<std::vector<SqlRow>> answer) {
  run<std::vector<SqlRow>>(
      std::move(db),
      [query = std::move(query), values = std::move(values)](Database& database) {
        return database.select(query, values);
      },
      std::move(answer));
}

void SqlService::close(std::string db, Answer<Done> answer) {
  enqueue([this, db = std::move(db), answer = std::move(answer)]() mutable {
    // Erasing nothing means the database was never loaded, which is answered as a failure.
    const bool closed = connections_.erase(db) > 0;
    answerWith(std::move(answer), closed ? Outcome<Done>(Done{}) : Outcome<Done>(notLoaded(db)));
  });
}

Outcome<std::string> SqlService::open(const std::string& db) {
  auto found = connections_.find(db);
  // Only a missing connection is opened, so a second load of the same database reuses the first.
  if (found == connections_.end()) {
    auto file = databaseFile(directory_, db);
    if (!file.ok()) return Failure{file.error()};
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error) return Failure{"cannot create " + directory_.string() + ": " + error.message()};
    auto database = Database::open(file.value(), OpenMode::ReadWriteCreate);
    if (!database.ok()) return Failure{database.error()};
    found = connections_.emplace(db, std::move(database).value()).first;
  }
  // Runs on every load, including for a connection that was already open.
  auto migrated = applyMigrations(found->second, migrations_);
  if (!migrated.ok()) {
    // Never serve a database whose schema is not complete.
    connections_.erase(found);
    return Failure{migrated.error()};
  }
  // Answers the connection text the caller gave.
  return db;
}

Database* SqlService::connection(const std::string& db) {
  const auto found = connections_.find(db);
  // A null result is turned into the not-loaded failure by `run`.
  return found == connections_.end() ? nullptr : &found->second;
}

Failure SqlService::notLoaded(const std::string& db) {
  return Failure{"database " + db + " is not loaded"};
}

}  // namespace plumora::persistence
