#pragma once

#include <QWebEnginePage>

namespace plumora::shell {

// The one document a window may show: plumora://app/index.html, with any query.
bool isOwnDocument(const QUrl& url);

// A page that never leaves its document: the only navigation it takes is to the index
// document (its first load and its reloads), in the main frame; it never opens
// windows of its own. Outside links go to the desktop through the bridge's link
// opener, and screens switch inside the document.
class GuardedPage final : public QWebEnginePage {
 public:
  GuardedPage(QWebEngineProfile* profile, QObject* parent);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace plumora::shell
