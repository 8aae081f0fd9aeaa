#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "persistence/migrations.h"
#include "persistence/outcome.h"
#include "persistence/sql_value.h"
#include "persistence/sqlite_database.h"
#include "platform/scheduler.h"

namespace plumora::persistence {

// Receives a request's outcome on the event loop.
template <typename T>
using Answer = std::function<void(Outcome<T>)>;

// The program's one way to the database files. A thread of its own owns every
// connection and runs the requests one at a time in the order they were made; each
// answer is posted back to the event loop through the scheduler, so nothing waits
// on the disk there. Databases are named by connection texts ("sqlite:plumora.db")
// inside the configuration folder given at construction.
//
// The scheduler must outlive the service; the service must outlive every request
// whose answer still matters. Destroying the service finishes the queued requests
// (their answers are still posted) and closes the connections.
class SqlService {
 public:
  SqlService(platform::Scheduler& answers, std::filesystem::path directory,
             std::vector<Migration> migrations = plumoraMigrations());
  ~SqlService();
  SqlService(const SqlService&) = delete;
  SqlService& operator=(const SqlService&) = delete;

  // For the host's start, before the event loop runs: opens and migrates the
  // database ahead of every later request and blocks until that is done.
  Outcome<std::string> preload(const std::string& db);

  // Opens the database (creating folder and file when missing) and applies the
  // migrations not yet applied; answers the connection text. Loading a loaded
  // database again is allowed and shares the one connection.
  void load(std::string db, Answer<std::string> answer);
  // One statement, its own transaction.
  void execute(std::string db, std::string query, std::vector<SqlValue> values,
               Answer<ExecuteResult> answer);
  void select(std::string db, std::string query, std::vector<SqlValue> values,
              Answer<std::vector<SqlRow>> answer);
  void close(std::string db, Answer<Done> answer);

  // Runs `job` on the SQL thread with the connection of a loaded database, for
  // work made of several statements that must not hold up the event loop (a flush).
  // The job sees only what it captured; it must not touch event-loop state.
  template <typename T>
  void run(std::string db, std::function<Outcome<T>(Database&)> job, Answer<T> answer);

 private:
  using Job = std::function<void()>;

  void enqueue(Job job);
  template <typename T>
  void answerWith(Answer<T> answer, Outcome<T> result);
  void serve(std::stop_token stop);

  // SQL thread only.
  Outcome<std::string> open(const std::string& db);
  Database* connection(const std::string& db);
  static Failure notLoaded(const std::string& db);

  platform::Scheduler& answers_;
  const std::filesystem::path directory_;
  const std::vector<Migration> migrations_;
  std::map<std::string, Database> connections_;

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Job> queue_;
  std::jthread thread_;  // declared last: it starts once everything above exists
};

template <typename T>
void SqlService::answerWith(Answer<T> answer, Outcome<T> result) {
  answers_.post([answer = std::move(answer), result = std::move(result)]() mutable {
    answer(std::move(result));
  });
}

template <typename T>
void SqlService::run(std::string db, std::function<Outcome<T>(Database&)> job, Answer<T> answer) {
  enqueue([this, db = std::move(db), job = std::move(job), answer = std::move(answer)]() mutable {
    Database* database = connection(db);
    answerWith(std::move(answer), database ? job(*database) : Outcome<T>(notLoaded(db)));
  });
}

}  // namespace plumora::persistence
