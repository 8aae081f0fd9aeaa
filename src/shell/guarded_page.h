#pragma once

#include <QWebEnginePage>

namespace plumora::shell {

// A page that never leaves the program's own origin and never opens windows of its
// own; outside links go to the desktop through the bridge's link opener.
class GuardedPage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace plumora::shell
