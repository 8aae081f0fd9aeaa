// The operator session with the real HTTP client against a stand-in service that
// answers badly: every fault ends in the chip's local-only state, nothing is restored
// and nothing blocks the event loop.
#include <httplib.h>

#include <future>
#include <thread>

#include "app/operations_backup.h"
#include "persistence/http_backup_service.h"
#include "persistence/operations_snapshot.h"
#include "session_fixture.h"

namespace plumora::app {
namespace {

// A backup service on a free loopback port whose answers the test chooses.
class HostileService {
 public:
  using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;

  HostileService() {
    // The handler copies the answer while holding the lock and calls the copy after releasing it.
    // This way a hung answer never holds the mutex, and answerWith can swap answers from the test
    // thread while requests run on the server thread.
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      Answer answer;
      {
        std::lock_guard lock(mutex_);
        answer = answer_;
      }
      // With no answer set, the response goes out as httplib fills it by default.
      if (answer) answer(request, response);
    };
    server_.Get("/backups", handler);
    server_.Post("/backups", handler);
    // Binding before listening means port() is already known when the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a server that has begun listening.
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~HostileService() {
    // Releasing the held future first lets any hung handler return, so stop() and join() are not
    // left waiting on a request that never ends.
    hold_.set_value();
    server_.stop();
    thread_.join();
  }

  int port() const { return port_; }
  void answerWith(Answer answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }
  // Answers nothing until the service goes away.
  void hang() {
    // The shared future is copied into the answer, so every concurrent request can wait on it and
    // all of them are released by the single set_value in the destructor.
    answerWith([held = hold_.get_future().share()](const httplib::Request&, httplib::Response&) {
      held.wait();
    });
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  Answer answer_;
  std::promise<void> hold_;
};

class BackupFaultsTest : public SessionTest {
 protected:
  // The allowed answer size is 65 536 bytes; the "too large" case below sends 65 537.
  static constexpr std::size_t kLargestAnswer = 64 * 1024;

  // The short 300 ms default read time-out lets a hung answer fail quickly. The tearing-down test
  // passes 60 s instead, so that only stopping the client can end its request.
  OperatorSession& startAgainst(HostileService& service, int readTimeoutMs = 300) {
    http_ = std::make_unique<persistence::HttpBackupService>(
        persistence::BackupAddress{"127.0.0.1", service.port()}, scheduler_,
        persistence::BackupHttpLimits{1000, readTimeoutMs, 1000, kLargestAnswer});
    // Court settings for courts 1 and 2 and one player are stored before load(), so the session
    // has an evening to back up and key() has settings to read.
    store(keys::kCourts, domain::toJson(settings({1, 2})));
    store(keys::kPlayers, Json::array({domain::toJson(testing::man("here"))}));
    session_ = std::make_unique<OperatorSession>(
        SessionServices{store_, scheduler_, random_, hub_, log_, http_.get()});
    session_->load();
    return *session_;
  }

  // Waits (in real time, for the client's thread) until the backup state leaves `state`.
  bool waitWhile(BackupState state) {
    // Allows at most 50 waits of 200 ms each, about ten seconds of real time, before giving up.
    for (int tries = 0; tries < 50 && session_->backup().state() == state; ++tries) {
      scheduler_.waitForPosted(200);
    }
    return session_->backup().state() != state;
  }

  void tearDownSession() {
    // The session holds http_.get() as a raw pointer, so it must be destroyed before the client.
    session_.reset();
    http_.reset();
  }

  std::string key() { return persistence::backupSessionKey(*session_->state().courtSettings); }

  // ~HostileService must run after the session and its client are gone.
  void TearDown() override { tearDownSession(); }

  std::unique_ptr<persistence::HttpBackupService> http_;
};

TEST_F(BackupFaultsTest, EveryBadAnswerLeavesTheEveningAsItIsAndTheChipLocalOnly) {
  // One byte over kLargestAnswer.
  const std::string tooLarge(kLargestAnswer + 1, ' ');
  struct Case {
    const char* what;
    HostileService::Answer answer;
  };
  const auto json = [](std::string body) {
    return [body](const httplib::Request&, httplib::Response& response) {
      response.set_content(body, "application/json");
    };
  };
  const std::vector<Case> cases = {
      {"a server error",
       [](const httplib::Request&, httplib::Response& response) { response.status = 500; }},
      {"malformed JSON", json("{\"backups\": [")},
      {"an answer larger than allowed", json(tooLarge)},
      {"backups of the wrong type", json("{\"backups\": \"none\"}")},
      {"a revision that is not an integer",
       json(R"({"backups":[{"id":1,"sessionKey":"k","revision":"two","createdAt":1,)"
            R"("lastAction":"x","state":{"version":1}}]})")},
      {"a redirect, which is not followed",
       [](const httplib::Request&, httplib::Response& response) {
         response.set_redirect("/elsewhere");
       }},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh service and session, so one bad answer cannot leak into the next
    // case.
    HostileService service;
    service.answerWith(c.answer);
    OperatorSession& session = startAgainst(service);
    // This first wait covers the fetch that load() starts.
    ASSERT_TRUE(waitWhile(BackupState::Checking)) << c.what;
    EXPECT_EQ(session.backup().state(), BackupState::LocalOnly) << c.what;
    EXPECT_FALSE(session.backup().candidate()) << c.what;
    EXPECT_EQ(session.state().roster.size(), 1u) << c.what;

    session.run([&] { session.replaceRoster(testing::menAndWomen(2, 0)); });
    // Virtual time must pass the send delay before the changed roster is sent to the service. The
    // wait below then lasts until that save attempt ends.
    scheduler_.advance(OperationsBackup::kSendDelayMs);
    ASSERT_TRUE(waitWhile(BackupState::Saving)) << c.what;
    EXPECT_EQ(session.backup().state(), BackupState::LocalOnly) << c.what;
    // Tears down the session and client before the end of the iteration destroys the service
    // declared in the loop.
    tearDownSession();
  }
}

TEST_F(BackupFaultsTest, ASlowServiceFailsAtTheReadTimeOutWithoutHoldingTheEventLoop) {
  HostileService service;
  service.hang();
  OperatorSession& session = startAgainst(service);
  // The event loop answers at once while the request waits on its own thread.
  session.run([&] { session.replaceRoster(testing::menAndWomen(2, 0)); });
  // The roster is already updated while the hung request is still waiting on its own thread.
  EXPECT_EQ(session.state().roster.size(), 2u);
  ASSERT_TRUE(waitWhile(BackupState::Checking));
  EXPECT_EQ(session.backup().state(), BackupState::LocalOnly);
  // rfind(prefix, 0) == 0 checks that the first log line starts with the prefix.
  EXPECT_EQ(log_.lines().front().rfind("PLUMORA offline backup fetch failed: ", 0), 0u)
      << log_.lines().front();
}

TEST_F(BackupFaultsTest, ABackupOfAnotherVersionIsNotOfferedAndAWellFormedOneIs) {
  HostileService service;
  OperatorSession* session = nullptr;
  int version = 2;
  // The handler captures `version` by reference, so the same service first answers with state
  // version 2 and later with version 1.
  service.answerWith([&](const httplib::Request& request, httplib::Response& response) {
    EXPECT_EQ(request.get_param_value("sessionKey"), "2023-11-15--session-1-abc");
    const Json state{{"version", version}, {"players", Json::array()}};
    response.set_content(
        Json{{"backups", Json::array({Json{{"id", 3},
                                           {"sessionKey", "2023-11-15--session-1-abc"},
                                           {"revision", 3},
                                           {"createdAt", kNow + 60'000},
                                           {"lastAction", "x"},
                                           {"state", state}}})}}
            .dump(),
        "application/json");
  });
  session = &startAgainst(service);
  ASSERT_TRUE(waitWhile(BackupState::Checking));
  // The version-2 backup is not offered for restoring, though its revision, 3, is still shown.
  EXPECT_FALSE(session->backup().candidate());
  EXPECT_EQ(session->backup().shownRevision(), 3);
  tearDownSession();

  version = 1;
  session = &startAgainst(service);
  ASSERT_TRUE(waitWhile(BackupState::Checking));
  EXPECT_TRUE(session->backup().candidate());
}

TEST_F(BackupFaultsTest, TakingTheClientDownStopsARequestInFlight) {
  HostileService service;
  service.hang();
  startAgainst(service, /*readTimeoutMs=*/60'000);
  session_.reset();
  // The session is gone, but the request it started still runs on the client's one thread.
  EXPECT_EQ(http_->threadsRunning(), 1u);
  // Joins the request's thread: the stopped socket ends it without the service answering.
  http_.reset();
  SUCCEED();
}

}  // namespace
}  // namespace plumora::app
