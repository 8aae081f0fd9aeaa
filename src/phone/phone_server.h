#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "phone/board_feed.h"
#include "render/embedded_files.h"

namespace plumora::phone {

struct PhoneServerLimits {
  // Open connections, event streams included; the next one is answered 429 and closed.
  // Room for 300 phones following the board and the page loads of others meanwhile.
  int maxConnections = 400;
  // Requests per client address: a page load asks for about six files at once.
  double requestsPerSecond = 10;
  double requestBurst = 30;
  // A client that sends its request no faster than this is dropped.
  int readTimeoutSeconds = 5;
  // A client that does not read an answer for this long is dropped.
  int writeTimeoutSeconds = 5;
  int keepAliveSeconds = 2;
  // An event stream says it is alive this often when nothing changed.
  int heartbeatMs = 15000;
};

struct PhoneServerOptions {
  std::string host = "0.0.0.0";
  PhoneServerLimits limits;
  // The page and its files, served under /b/<token>/ by their paths.
  std::span<const embedded::File> assets;
  // A second table of files served the same way (the typeface, kept by the program).
  std::span<const embedded::File> moreAssets;
};

// The phone board's HTTP side (cpp-httplib) on a thread of its own: the page, its
// files, the board as JSON and as an event stream, under one secret token. Every
// other path, and every path with a wrong token, is not found; only GET and HEAD.
class PhoneServer {
 public:
  PhoneServer(PhoneServerOptions options, std::string token, std::shared_ptr<BoardFeed> feed);
  ~PhoneServer();
  PhoneServer(const PhoneServer&) = delete;
  PhoneServer& operator=(const PhoneServer&) = delete;

  // Binds `port` (0: any free port); the port bound, or none.
  std::optional<int> bind(int port);
  // Serves on its own thread until stop().
  void start();
  // Closes the listening socket and ends every event stream at once; returns at once.
  // The destructor waits for the last connections to end.
  void stop();

  // Connections open now (served or waiting for a thread).
  int openConnections() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plumora::phone
