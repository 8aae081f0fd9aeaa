#include "shell/guarded_page.h"

#include "shell/page_scheme.h"

namespace plumora::shell {

bool GuardedPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
  return url.scheme() == kScheme && url.host() == kHost;
}

QWebEnginePage* GuardedPage::createWindow(WebWindowType) { return nullptr; }

}  // namespace plumora::shell
