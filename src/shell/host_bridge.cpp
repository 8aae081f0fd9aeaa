/*
 * Forwards the page's WebChannel calls to the attached runtime, dropping them while none is
 * attached, and opens outside links with the desktop's handler after a scheme check.
 */
#include "shell/host_bridge.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/window_runtime.h"
#include "domain/json_codec.h"

namespace plumora::shell {

void HostBridge::ready(const QString& address) {
  if (runtime_) runtime_->pageReady(address.toStdString());
}

void HostBridge::intent(const QString& action, const QString& argsJson) {
  if (!runtime_) return;
  const auto args = domain::parseJson(argsJson.toStdString());
  // Arguments that fail to parse, or that parse to something other than a JSON object, arrive as
  // an empty object.
  runtime_->intent(action.toStdString(),
                   args && args->is_object() ? *args : domain::Json::object());
}

void HostBridge::openLink(const QString& address) {
  // Strict parsing leaves a malformed address invalid, and isOutsideLink refuses it.
  const QUrl url(address, QUrl::StrictMode);
  if (isOutsideLink(url)) QDesktopServices::openUrl(url);
}

bool isOutsideLink(const QUrl& url) {
  static const QStringList schemes = {"http", "https", "mailto", "tel"};
  return url.isValid() && schemes.contains(url.scheme().toLower());
}

}  // namespace plumora::shell
