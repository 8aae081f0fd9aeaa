// plumora-backupd as the program and a club's tools meet it: a process of its own on
// a free loopback port, driven over HTTP.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "domain/json_codec.h"
#include "support/child_process.h"

namespace plumora::backupd {
namespace {

using domain::Json;
using testing::ChildProcess;

constexpr int kBodyLimit = 64 * 1024;

class TemporaryFolder {
 public:
  TemporaryFolder() {
    char pattern[] = "/tmp/plumora-backupd-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TemporaryFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One run of the service over a data file; the first line of its log names its port.
class RunningService {
 public:
  explicit RunningService(const std::filesystem::path& data)
      : process_(PLUMORA_BACKUPD, {"--port", "0", "--data", data.string(), "--max-body",
                                   std::to_string(kBodyLimit)}) {
    const auto first = process_.readLine().value_or("");
    const auto at = first.find("127.0.0.1:");
    if (at != std::string::npos) port_ = std::stoi(first.substr(at + 10));
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    // A 10-second read timeout makes a stalled service fail the request instead of hanging the
    // test.
    client_->set_read_timeout(10, 0);
  }

  int port() const { return port_; }
  httplib::Client& http() { return *client_; }
  ChildProcess& process() { return process_; }

  // No headers by default, like the program's host, which sends no Origin.
  httplib::Result post(const Json& body, httplib::Headers headers = {}) {
    return client_->Post("/backups", headers, body.dump(), "application/json");
  }
  // The key and extra are added to the query as given, without encoding, and extra is raw query
  // text such as "&limit=2". Any transport failure or status other than 200 gives an empty Json.
  Json list(const std::string& key, const std::string& extra = "") {
    const auto answer = client_->Get("/backups?sessionKey=" + key + extra);
    return answer && answer->status == 200 ? Json::parse(answer->body) : Json();
  }

 private:
  ChildProcess process_;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
};

// The mark inside state lets a test tell which post a listed backup came from.
Json backupOf(const std::string& key, int mark) {
  return Json{{"sessionKey", key},
              {"lastAction", "운영 상태 자동 저장"},
              {"state", {{"version", 1}, {"mark", mark}, {"players", Json::array()}}}};
}

// Keeps the order in which the service listed the backups.
std::vector<std::int64_t> revisionsOf(const Json& list) {
  std::vector<std::int64_t> revisions;
  for (const auto& backup : list["backups"]) revisions.push_back(backup["revision"]);
  return revisions;
}

TEST(BackupService, RevisionsGrowPerEveningAndListsComeNewestFirst) {
  TemporaryFolder folder;
  RunningService service(folder.path() / "backups.db");
  ASSERT_GT(service.port(), 0);
  for (int mark = 1; mark <= 3; ++mark) {
    // Three posts under one key are expected to get revisions 1, 2 and 3, each echoed back with
    // its own state.
    const auto stored = service.post(backupOf("2026-01-02--a", mark));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 201);
    const Json envelope = Json::parse(stored->body);
    EXPECT_EQ(envelope["revision"], mark);
    EXPECT_EQ(envelope["state"]["mark"], mark);
    EXPECT_TRUE(envelope["id"].is_number_integer());
    EXPECT_TRUE(envelope["createdAt"].is_number_integer());
  }
  // A second key starts again at revision 1, so revisions are counted per key.
  EXPECT_EQ(Json::parse(service.post(backupOf("2026-01-02--b", 9))->body)["revision"], 1);

  const Json listed = service.list("2026-01-02--a");
  EXPECT_EQ(revisionsOf(listed), (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_EQ(listed["backups"][0]["state"]["mark"], 3);
  EXPECT_EQ(listed["backups"][0]["lastAction"], "운영 상태 자동 저장");
  EXPECT_EQ(revisionsOf(service.list("2026-01-02--a", "&limit=2")),
            (std::vector<std::int64_t>{3, 2}));
  // An unknown key gives an object with an empty array, not an error status.
  EXPECT_EQ(service.list("2026-01-02--none"), Json({{"backups", Json::array()}}));
  // A key is matched as a whole, whatever characters it holds.
  EXPECT_EQ(revisionsOf(service.list("2026-01-02--%25")), std::vector<std::int64_t>{});
}

TEST(BackupService, RefusesWhatIsNotABackupWithAShortJsonError) {
  TemporaryFolder folder;
  RunningService service(folder.path() / "backups.db");
  auto& http = service.http();
  struct Case {
    const char* what;
    httplib::Result answer;
    int status;
  };
  // The pad member goes in right after the opening brace, so the body stays valid JSON. With 65
  // 536 'x' characters alone it already exceeds the limit, so only its size is wrong.
  const std::string oversized =
      backupOf("k", 1).dump().insert(1, "\"pad\":\"" + std::string(kBodyLimit, 'x') + "\",");
  // Each request is sent while the array is built, in this order, and the answers are checked
  // afterwards.
  Case cases[] = {
      {"a body over the limit", http.Post("/backups", oversized, "application/json"), 413},
      {"malformed JSON", http.Post("/backups", "{\"sessionKey\":", "application/json"), 400},
      {"not an object", http.Post("/backups", "[1,2]", "application/json"), 400},
      {"no session key",
       http.Post("/backups", R"({"lastAction":"x","state":{}})", "application/json"), 400},
      {"a state that is not an object",
       http.Post("/backups", R"({"sessionKey":"k","lastAction":"x","state":"all"})",
                 "application/json"),
       400},
      {"another content type", http.Post("/backups", backupOf("k", 1).dump(), "text/plain"), 415},
      {"a list without key", http.Get("/backups"), 400},
      {"a list bound out of range", http.Get("/backups?sessionKey=k&limit=0"), 400},
      {"another path", http.Get("/admin"), 404},
      {"another method", http.Delete("/backups"), 405},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(c.answer) << c.what;
    EXPECT_EQ(c.answer->status, c.status) << c.what;
    const auto body = domain::parseJson(c.answer->body);
    // Every refusal must still carry a JSON body with an "error" member.
    ASSERT_TRUE(body && body->contains("error")) << c.what << ": " << c.answer->body;
  }
  // The text/plain case posted a valid backup for "k", so this empty list shows that the 415
  // stored nothing.
  EXPECT_EQ(revisionsOf(service.list("k")), std::vector<std::int64_t>{});
}

TEST(BackupService, OnlyTheProgramsOwnPageMayCallItFromABrowser) {
  TemporaryFolder folder;
  RunningService service(folder.path() / "backups.db");
  auto& http = service.http();
  // A page from another origin may neither store nor read backups, and the refused answer carries
  // no CORS header.
  const httplib::Headers foreign = {{"Origin", "https://example.com"}};
  const auto planted = service.post(backupOf("k", 1), foreign);
  ASSERT_TRUE(planted);
  EXPECT_EQ(planted->status, 403);
  EXPECT_FALSE(planted->has_header("Access-Control-Allow-Origin"));
  const auto read = http.Get("/backups?sessionKey=k", foreign);
  EXPECT_EQ(read->status, 403);
  // The literal origin "null" is refused as well.
  EXPECT_EQ(http.Get("/backups?sessionKey=k", {{"Origin", "null"}})->status, 403);
  EXPECT_EQ(revisionsOf(service.list("k")), std::vector<std::int64_t>{});

  const httplib::Headers page = {{"Origin", "plumora://app"}};
  // The preflight with the program's own origin gets 204, that same origin echoed back, and
  // Content-Type allowed as a request header.
  const auto preflight = http.Options(
      "/backups",
      httplib::Headers{{"Origin", "plumora://app"}, {"Access-Control-Request-Method", "POST"}});
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "plumora://app");
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "Content-Type");
  const auto stored = service.post(backupOf("k", 1), page);
  EXPECT_EQ(stored->status, 201);
  EXPECT_EQ(stored->get_header_value("Access-Control-Allow-Origin"), "plumora://app");
  // The program's host sends no Origin at all.
  EXPECT_EQ(service.post(backupOf("k", 2))->status, 201);
}

TEST(BackupService, BackupsSurviveARestartAndTheServiceStopsCleanlyOnSigterm) {
  TemporaryFolder folder;
  // The "nested" folder does not exist yet, so the service must create it to store anything.
  const auto data = folder.path() / "nested" / "backups.db";
  {
    RunningService service(data);
    service.post(backupOf("k", 1));
    service.post(backupOf("k", 2));
    // SIGTERM, unlike the SIGKILL test below, must lead to exit status 0 and a closing log line.
    service.process().signal(SIGTERM);
    const std::string log = service.process().readAll();
    EXPECT_EQ(service.process().wait().exitStatus, 0);
    // One line per request, then the stop.
    EXPECT_NE(log.find("POST /backups 201"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
    EXPECT_NE(log.find("plumora-backupd stopped"), std::string::npos) << log;
  }
  // A new process on the same file lists both earlier backups, and numbering goes on from 3.
  RunningService again(data);
  EXPECT_EQ(revisionsOf(again.list("k")), (std::vector<std::int64_t>{2, 1}));
  EXPECT_EQ(Json::parse(again.post(backupOf("k", 3))->body)["revision"], 3);
}

// Sends a backup request's head and half its body, then leaves it hanging.
int startPostWithoutFinishing(int port) {
  // A raw socket is used instead of httplib so that the request can be stopped part way through
  // its body.
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  const std::string body = backupOf("k", 99).dump();
  // Content-Length announces the full body, but only its first half is written, so the service is
  // left waiting for the rest.
  const std::string head =
      "POST /backups HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Content-Type: application/json\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n";
  const std::string sent = head + body.substr(0, body.size() / 2);
  // A short write counts as failure, just like a failed connect.
  if (::write(socket, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) return -1;
  return socket;
}

// Three complete backups are stored, then the process is killed while a fourth is half received.
// After the restart exactly revisions 1–3 remain, and the next post gets 4, so nothing of the
// unfinished post was kept.
TEST(BackupService, AKillInTheMiddleOfABackupLosesNoEarlierOne) {
  TemporaryFolder folder;
  const auto data = folder.path() / "backups.db";
  {
    RunningService service(data);
    for (int mark = 1; mark <= 3; ++mark) service.post(backupOf("k", mark));
    const int socket = startPostWithoutFinishing(service.port());
    ASSERT_GE(socket, 0);
    // SIGKILL gives the service no chance to finish or clean up, and wait reports the signal
    // instead of an exit status.
    service.process().signal(SIGKILL);
    EXPECT_EQ(service.process().wait().signal, SIGKILL);
    ::close(socket);
  }
  RunningService again(data);
  const Json listed = again.list("k");
  EXPECT_EQ(revisionsOf(listed), (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_EQ(listed["backups"][0]["state"]["mark"], 3);
  EXPECT_EQ(Json::parse(again.post(backupOf("k", 4))->body)["revision"], 4);
}

TEST(BackupService, TellsItsFlagsAndRefusesUnknownOnes) {
  ChildProcess help(PLUMORA_BACKUPD, {"--help"});
  const std::string text = help.readAll();
  EXPECT_EQ(help.wait().exitStatus, 0);
  // Help must name all four flags and exit with 0.
  for (const char* flag : {"--port", "--data", "--max-body", "--list-limit"}) {
    EXPECT_NE(text.find(flag), std::string::npos) << flag;
  }
  // An unknown flag makes the service exit with status 2; its output is read to the end before
  // waiting.
  ChildProcess wrong(PLUMORA_BACKUPD, {"--listen", "0.0.0.0"});
  wrong.readAll();
  EXPECT_EQ(wrong.wait().exitStatus, 2);
}

}  // namespace
}  // namespace plumora::backupd
