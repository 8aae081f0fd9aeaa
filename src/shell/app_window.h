#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/window_runtime.h"

class QWebEngineProfile;
class QWebEngineView;

namespace plumora::shell {

class HostBridge;

// One entry of the window table.
struct WindowSpec {
  std::string label;
  QString title;
  QSize size;
  QSize minimumSize;
};

// A top-level window showing the page, with the runtime of its role behind the bridge.
class AppWindow final : public QWidget {
 public:
  // `makeRuntime` gets the function that sends a message to this window's page.
  AppWindow(const WindowSpec& spec, QWebEngineProfile* profile,
            const std::function<std::unique_ptr<app::WindowRuntime>(
                std::function<void(const domain::Json&)>)>& makeRuntime);
  ~AppWindow() override;

  const std::string& label() const { return label_; }
  bool closed() const { return closed_; }
  // Stops the runtime's storage (the writer flushes once more).
  void shutdown(std::function<void()> stopped);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void logPageLoads();

  std::string label_;
  QWebEngineView* view_;
  HostBridge* bridge_;
  std::unique_ptr<app::WindowRuntime> runtime_;
  bool closed_ = false;
};

}  // namespace plumora::shell
