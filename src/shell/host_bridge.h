#pragma once

#include <QObject>
#include <QString>

namespace plumora::app {
class WindowRuntime;
}

namespace plumora::shell {

// The object a page reaches over Qt WebChannel as `plumora`: the page reports that it
// is ready, sends intents and outside links; the runtime's messages go out on `message`.
class HostBridge final : public QObject {
  Q_OBJECT

 public:
  explicit HostBridge(QObject* parent = nullptr) : QObject(parent) {}
  void attach(app::WindowRuntime* runtime) { runtime_ = runtime; }

 public slots:
  void ready(const QString& address);
  void intent(const QString& action, const QString& argsJson);
  void openLink(const QString& address);

 signals:
  void message(const QString& json);

 private:
  app::WindowRuntime* runtime_ = nullptr;
};

// Web, mail and telephone addresses only; everything else is refused.
bool isOutsideLink(const QUrl& url);

}  // namespace plumora::shell
