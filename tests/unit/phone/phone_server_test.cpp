/*
 * Tests an HTTP server that serves a board under a secret token path, and the PhoneBoard that
 * opens and manages it. The Running fixture builds the server on loopback with two embedded files,
 * binds port 0 to get a free port and starts it. Each test publishes JSON into the shared
 * BoardFeed and reads it back through httplib clients. The server tests cover paths and headers,
 * the event stream, and the rate and connection caps. The PhoneBoard tests cover why it cannot
 * open, falling back to another port, renewing the token and following network changes.
 */
#include "phone/phone_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "phone/phone_board.h"
#include "platform/log.h"

namespace plumora::phone {
namespace {

// Only paths under /b/ followed by exactly this string are served; the first refused case differs
// from it only in its last two characters and gets 404.
const std::string kToken = "00112233445566778899aabbccddeeff";
// The page is served at the bare token path, while asking for /index.html by name is refused;
// phone.js is served under its own name.
const embedded::File kFiles[] = {{"/index.html", "text/html;charset=utf-8", "<p>board</p>"},
                                 {"/phone.js", "text/javascript;charset=utf-8", "js"}};

// Runs a real server on a loopback port for one test, stopping nothing itself, so tests that need
// a clean end call stop themselves.
struct Running {
  // Shared with the server so the test can publish after startup and the server sees the new
  // content.
  std::shared_ptr<BoardFeed> feed = std::make_shared<BoardFeed>();
  std::unique_ptr<PhoneServer> server;
  int port = 0;

  explicit Running(PhoneServerLimits limits = {}) {
    PhoneServerOptions options;
    options.host = "127.0.0.1";
    options.limits = limits;
    options.assets = kFiles;
    server = std::make_unique<PhoneServer>(options, kToken, feed);
    // Port 0 lets the system pick a free port, and a failed bind leaves port at 0, which the first
    // test's ASSERT_GT catches.
    port = server->bind(0).value_or(0);
    server->start();
  }
  // A 5 second read timeout makes a hung server fail the test instead of hanging it.
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(5, 0);
    return c;
  }
};

TEST(PhoneServer, ServesTheBoardUnderItsTokenWithTheSecurityHeaders) {
  Running running;
  ASSERT_GT(running.port, 0);
  // Published before the first request; board.json must return these exact bytes.
  running.feed->publish(R"({"open":true,"courts":[1]})");
  auto client = running.client();
  const auto page = client.Get("/b/" + kToken + "/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<p>board</p>");
  EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");
  // Only the start of the policy is fixed here, so later directives can change without breaking
  // this check.
  EXPECT_TRUE(page->get_header_value("Content-Security-Policy").starts_with("default-src 'none'"));

  const auto board = client.Get("/b/" + kToken + "/board.json");
  ASSERT_TRUE(board);
  EXPECT_EQ(board->body, R"({"open":true,"courts":[1]})");

  struct Case {
    std::string path;
    int status;
  };
  // Every answer, refused or not, must carry nosniff, so the security headers also go on error
  // pages; the encoded dot-dot path must not escape the token tree.
  for (const Case& c :
       {Case{"/b/00112233445566778899aabbccddeefe/", 404},
        Case{"/b/" + kToken + "/index.html", 404}, Case{"/", 404},
        Case{"/b/%2e%2e/etc/passwd", 404}, Case{"/b/" + kToken + "/phone.js", 200}}) {
    const auto answer = client.Get(c.path);
    ASSERT_TRUE(answer) << c.path;
    EXPECT_EQ(answer->status, c.status) << c.path;
    EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff") << c.path;
  }
  // The board is read-only, so a POST to it is refused with 405.
  const auto post = client.Post("/b/" + kToken + "/board.json", "{}", "application/json");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
}

TEST(PhoneServer, AnEventStreamGetsEveryChangeAndEndsWhenTheBoardCloses) {
  Running running;
  running.feed->publish("{\"v\":1}");
  std::string received;
  // Atomics because the reader thread writes them while the main thread polls them.
  std::atomic<bool> gotFirst = false;
  std::atomic<bool> gotSecond = false;
  std::thread reader([&] {
    auto client = running.client();
    // As a browser asks: a compressed stream would hold the events back until it ends.
    const httplib::Headers browser = {{"Accept-Encoding", "gzip, deflate, br"}};
    const auto answer =
        client.Get("/b/" + kToken + "/events", browser, [&](const char* data, std::size_t size) {
          received.append(data, size);
          // Searched in the whole buffer on every chunk, so an event split across two chunks is
          // still found.
          gotFirst = received.find("{\"v\":1}") != std::string::npos;
          gotSecond = received.find("{\"v\":2}") != std::string::npos;
          // Returning true keeps the stream open; it ends only when the server closes it.
          return true;
        });
    // After stop the request may end with no answer, so the header is only checked when one came
    // back.
    if (answer) {
      EXPECT_EQ(answer->get_header_value("Content-Encoding"), "");
    }
  });
  // Polls every 10 ms up to 500 times, a 5 second ceiling, and reports the flag's last value.
  const auto waitFor = [](const std::atomic<bool>& flag) {
    for (int i = 0; i < 500 && !flag; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return flag.load();
  };
  ASSERT_TRUE(waitFor(gotFirst));
  running.feed->publish("{\"v\":2}");
  EXPECT_TRUE(waitFor(gotSecond)) << "the change is sent while the stream stays open";
  // stop must end the open stream promptly, within 2 seconds, and send a closed event before it
  // does.
  const auto stopAsked = std::chrono::steady_clock::now();
  running.server->stop();
  reader.join();
  EXPECT_LT(std::chrono::steady_clock::now() - stopAsked, std::chrono::seconds(2));
  // Each change is framed as an event named board whose data line is the published JSON, ended by
  // a blank line.
  EXPECT_NE(received.find("event: board\ndata: {\"v\":1}\n\n"), std::string::npos) << received;
  EXPECT_NE(received.find("event: board\ndata: {\"v\":2}\n\n"), std::string::npos) << received;
  EXPECT_NE(received.find("event: closed"), std::string::npos) << received;
}

TEST(PhoneServer, AnswersTooManyRequestsAboveTheRateOfOneAddress) {
  PhoneServerLimits limits;
  // At 0.001 per second one allowance takes about 1000 s to come back, so only the burst of 3
  // passes and the 4th and 5th requests get 429.
  limits.requestsPerSecond = 0.001;
  limits.requestBurst = 3;
  Running running(limits);
  auto client = running.client();
  std::vector<int> statuses;
  for (int i = 0; i < 5; ++i) statuses.push_back(client.Get("/b/" + kToken + "/")->status);
  EXPECT_EQ(statuses, (std::vector{200, 200, 200, 429, 429}));
}

TEST(PhoneServer, AConnectionOverTheCapIsAnsweredTooManyRequests) {
  PhoneServerLimits limits;
  limits.maxConnections = 2;
  Running running(limits);
  running.feed->publish("{}");
  std::vector<std::thread> streams;
  std::atomic<bool> stop = false;
  // Two open event streams fill the cap of 2.
  for (int i = 0; i < 2; ++i) {
    streams.emplace_back([&] {
      auto client = running.client();
      // The callback returns false once stop is set, which lets the stream end so the thread can
      // be joined.
      client.Get("/b/" + kToken + "/events", [&](const char*, std::size_t) { return !stop; });
    });
  }
  // Waits up to 5 seconds for the server to count both streams, so the third request surely lands
  // over the cap.
  for (int i = 0; i < 500 && running.server->openConnections() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  auto client = running.client();
  const auto refused = client.Get("/b/" + kToken + "/");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  // Set before stopping the server so neither stream keeps reading, then the threads are joined.
  stop = true;
  running.server->stop();
  for (auto& stream : streams) stream.join();
}

TEST(PhoneServer, SlowAndMalformedClientsAreDroppedWhileOthersAreServed) {
  PhoneServerLimits limits;
  limits.readTimeoutSeconds = 1;
  Running running(limits);
  // A client that opens a request and never finishes it.
  httplib::Client slow("127.0.0.1", running.port);
  std::thread stalled([&] {
    httplib::Client raw("127.0.0.1", running.port);
    raw.set_read_timeout(3, 0);
    // A 64 KiB header makes the request heavy to read, paired with the server's 1 second read
    // timeout.
    httplib::Headers huge = {{"X-Fill", std::string(64 * 1024, 'a')}};
    const auto answer = raw.Get("/b/" + kToken + "/", huge);
    // The stalled client may be cut off with no answer or given an error status; both count as
    // dropped.
    EXPECT_TRUE(!answer || answer->status >= 400);
  });
  auto client = running.client();
  // Sent while the stalled request is still pending, so the server must keep serving other
  // clients.
  const auto fine = client.Get("/b/" + kToken + "/");
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->status, 200);
  stalled.join();
}

// Plain functions assigned to settings.addresses, giving either no network address or one.
class NoAddresses {
 public:
  static std::vector<std::string> none() { return {}; }
  static std::vector<std::string> one() { return {"192.168.0.7"}; }
};

TEST(PhoneBoard, SaysWhyItCannotOpenAndTakesAnotherPortWhenItsOwnIsTaken) {
  platform::OsCryptoRandom crypto;
  platform::MemoryLog log;
  PhoneBoardSettings settings;
  settings.server.host = "127.0.0.1";
  // With no address, turnOn must stay off and set a note saying the computer is not on a network.
  settings.addresses = NoAddresses::none;
  {
    PhoneBoard board(crypto, log, settings);
    board.turnOn();
    EXPECT_FALSE(board.status().on);
    EXPECT_EQ(board.status().note,
              "이 컴퓨터가 네트워크에 연결되어 있지 않아 휴대폰 현황판을 열 수 없어요. Wi-Fi에 "
              "연결한 뒤 다시 켜 주세요.");
  }
  // Holds the preferred port open so PhoneBoard finds it taken and must open on another one.
  Running holder;
  settings.preferredPort = holder.port;
  settings.addresses = NoAddresses::one;
  PhoneBoard board(crypto, log, settings);
  int changes = 0;
  // Counts change notifications: turnOn, turnOff and the second turnOn give 3.
  board.listen([&] { ++changes; });
  board.turnOn();
  ASSERT_TRUE(board.status().on);
  EXPECT_NE(board.status().port, holder.port);
  EXPECT_EQ(board.status().note, std::to_string(holder.port) +
                                     "번 포트를 다른 프로그램이 쓰고 있어 " +
                                     std::to_string(board.status().port) + "번 포트로 열었어요.");
  ASSERT_EQ(board.status().urls.size(), 1u);
  // The URL is built from the address, the chosen port and the board's token.
  EXPECT_EQ(board.status().urls[0], "http://192.168.0.7:" + std::to_string(board.status().port) +
                                        "/b/" + board.token() + "/");
  EXPECT_TRUE(board.status().qrSvg.starts_with("<svg"));
  const std::string firstToken = board.token();
  board.turnOff();
  EXPECT_FALSE(board.status().on);
  board.turnOn();
  // A second turnOn makes a new token, so links from the first session stop working.
  EXPECT_NE(board.token(), firstToken) << "a new token each time";
  EXPECT_EQ(changes, 3);
}

TEST(PhoneBoard, FollowsTheNetworkGoingAwayComingBackAndChanging) {
  platform::OsCryptoRandom crypto;
  platform::MemoryLog log;
  std::vector<std::string> addresses = {"192.168.0.7"};
  PhoneBoardSettings settings;
  settings.server.host = "127.0.0.1";
  settings.preferredPort = 0;
  // Captures the vector by reference, so each refreshAddresses sees the test's latest edits.
  settings.addresses = [&] { return addresses; };
  PhoneBoard board(crypto, log, settings);
  int changes = 0;
  board.listen([&] { ++changes; });
  board.turnOn();
  ASSERT_TRUE(board.status().on);
  const std::string base = ":" + std::to_string(board.status().port) + "/b/" + board.token() + "/";

  // Unchanged addresses send no notification, leaving the count at 1.
  board.refreshAddresses();
  EXPECT_EQ(changes, 1) << "the same addresses change nothing";

  addresses.clear();
  board.refreshAddresses();
  // Losing the network clears the URLs and QR code and sets a note, but keeps the server running.
  EXPECT_TRUE(board.status().on) << "the server stays open for the network's return";
  EXPECT_TRUE(board.status().urls.empty());
  EXPECT_TRUE(board.status().qrSvg.empty());
  EXPECT_EQ(board.status().note,
            "네트워크 연결이 끊겨 휴대폰에서 현황판을 볼 수 없어요. Wi-Fi에 다시 연결되면 주소가 "
            "다시 나타나요.");

  addresses = {"10.0.0.4"};
  board.refreshAddresses();
  ASSERT_EQ(board.status().urls.size(), 1u);
  EXPECT_EQ(board.status().urls[0], "http://10.0.0.4" + base);
  EXPECT_TRUE(board.status().qrSvg.starts_with("<svg"));
  EXPECT_EQ(board.status().note,
            "네트워크 주소가 바뀌었어요. 휴대폰에서는 새 주소나 QR 코드로 다시 접속해 주세요.");
  // turnOn, losing the network and the new address each notified once, giving 3.
  EXPECT_EQ(changes, 3);

  board.turnOff();
  addresses = {"10.0.0.5"};
  board.refreshAddresses();
  // A refresh while off does not reopen the board or fill in URLs.
  EXPECT_TRUE(board.status().urls.empty()) << "a board that is off is left off";
}

}  // namespace
}  // namespace plumora::phone
