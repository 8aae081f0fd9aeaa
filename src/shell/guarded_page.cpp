#include "shell/guarded_page.h"

#include "shell/page_scheme.h"

namespace plumora::shell {

bool isOwnDocument(const QUrl& url) {
  return url.scheme() == kScheme && url.host() == kHost && url.path() == "/index.html";
}

bool GuardedPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  return isMainFrame && isOwnDocument(url);
}

QWebEnginePage* GuardedPage::createWindow(WebWindowType) { return nullptr; }

}  // namespace plumora::shell
