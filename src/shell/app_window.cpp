/*
 * Builds a top-level window around a web view whose page is held to the app document, joined to
 * its runtime through a WebChannel bridge. The constructor lays out the view and installs the
 * channel and two document-creation scripts. It then makes the runtime with a sender that emits
 * bridge messages, and only after that loads the start page. Window events reach the runtime until
 * the window is closed; closing shuts it down and stops later events.
 */
#include "shell/app_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <iostream>

#include "domain/json_text.h"
#include "shell/guarded_page.h"
#include "shell/host_bridge.h"
#include "shell/page_load_log.h"
#include "shell/page_scheme.h"

namespace plumora::shell {

namespace {

// Qt's WebChannel client, placed in the page before any of its scripts run.
QWebEngineScript webChannelClient() {
  QFile file(":/qtwebchannel/qwebchannel.js");
  // The client comes from Qt's resources and is read once for each window.
  file.open(QIODevice::ReadOnly);
  QWebEngineScript script;
  script.setName("qwebchannel");
  script.setSourceCode(QString::fromUtf8(file.readAll()));
  // Injected at document creation, so the client exists before any page script runs.
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  return script;
}

// The window's label, known to the page from its first line on.
QWebEngineScript windowLabel(const std::string& label) {
  QWebEngineScript script;
  script.setName("plumora-window-label");
  script.setSourceCode(
      QString::fromStdString("window.plumoraWindowLabel = " + domain::Json(label).dump() + ";"));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  return script;
}

}  // namespace

AppWindow::AppWindow(const WindowSpec& spec, QWebEngineProfile* profile,
                     const std::function<std::unique_ptr<app::WindowRuntime>(
                         std::function<void(const domain::Json&)>)>& makeRuntime)
    : label_(spec.label), view_(new QWebEngineView(this)), bridge_(new HostBridge(this)) {
  setWindowTitle(spec.title);
  setMinimumSize(spec.minimumSize);
  resize(spec.size);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);

  auto* page = new GuardedPage(profile, view_);
  // The channel is parented to the page and goes with it.
  auto* channel = new QWebChannel(page);
  // The page reaches the bridge under the name plumora.
  channel->registerObject("plumora", bridge_);
  page->setWebChannel(channel);
  page->scripts().insert(webChannelClient());
  page->scripts().insert(windowLabel(label_));
  view_->setPage(page);

  // The sender captures the bridge pointer, not this; the bridge is a child of the window.
  runtime_ = makeRuntime([bridge = bridge_](const domain::Json& message) {
    emit bridge->message(QString::fromStdString(domain::writeJsonText(message)));
  });
  // Attached before the load, so the page's first messages find the runtime.
  bridge_->attach(runtime_.get());
  logPageLoads();
  view_->load(QUrl(kStartPage));
}

AppWindow::~AppWindow() {
  // Detaching first keeps the bridge, which Qt deletes later with the window, from calling into
  // the runtime destroyed on the next line.
  bridge_->attach(nullptr);
  runtime_.reset();
}

void AppWindow::logPageLoads() {
  connect(view_->page(), &QWebEnginePage::loadingChanged, this,
          [this](const QWebEngineLoadingInfo& info) {
            // A refused navigation still reports a start and an end; it loaded nothing.
            if (!isOwnDocument(info.url())) return;
            // Any status other than started is logged as Finished.
            const bool started = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
            std::cerr << pageLoadLine(label_, started ? "Started" : "Finished",
                                      info.url().toString().toStdString())
                      << std::endl;
          });
}

void AppWindow::shutdown(std::function<void()> stopped) {
  if (runtime_) {
    runtime_->shutdown(std::move(stopped));
  } else if (stopped) {
    stopped();
  }
}

void AppWindow::closeEvent(QCloseEvent* event) {
  // The window goes away for the rest of the run: its storage stops now.
  closed_ = true;
  shutdown({});
  QWidget::closeEvent(event);
}

void AppWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !runtime_ || closed_) return;
  // Minimizing is reported as hidden as well as a state change.
  if (isMinimized()) runtime_->windowHidden();
  runtime_->windowStateChanged();
}

void AppWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (runtime_ && !closed_) runtime_->windowHidden();
}

void AppWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (runtime_ && !closed_) runtime_->windowStateChanged();
}

}  // namespace plumora::shell
