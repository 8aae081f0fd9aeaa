#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace plumora::shell {

// The program's own origin: plumora://app/...
inline constexpr const char* kScheme = "plumora";
inline constexpr const char* kHost = "app";
inline constexpr const char* kStartPage = "plumora://app/index.html";

// Must run before the application object exists.
void registerPageScheme();

// Answers GET requests for the files compiled into the program and nothing else:
// every other path is not found, and no request reaches the file system.
class PageSchemeHandler final : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace plumora::shell
