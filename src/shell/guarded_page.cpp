#include "shell/guarded_page.h"

#include "shell/page_scheme.h"

namespace plumora::shell {

bool isOwnDocument(const QUrl& url) {
  return url.scheme() == kScheme && url.host() == kHost && url.path() == "/index.html";
}

GuardedPage::GuardedPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
  // The engine commits about:blank inside the page without asking
  // acceptNavigationRequest, so that one cannot be refused beforehand: a page that
  // left its document that way loads it again at once. Everything it shows lives in
  // the host and is drawn again when the page reports ready.
  connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
    if (!url.isEmpty() && !isOwnDocument(url)) load(QUrl(kStartPage));
  });
}

bool GuardedPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  return isMainFrame && isOwnDocument(url);
}

QWebEnginePage* GuardedPage::createWindow(WebWindowType) { return nullptr; }

}  // namespace plumora::shell
