/*
 * Registers the plumora scheme and answers its requests from the files compiled into the program.
 * A GET to host app looks in the page files first, then the fonts. Any other method is denied, and
 * any other host or path is not found.
 */
#include "shell/page_scheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "shell/page_files.h"

namespace plumora::shell {

void registerPageScheme() {
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  if (job->requestMethod() != "GET") return job->fail(QWebEngineUrlRequestJob::RequestDenied);
  // A percent-encoded path matches the same file as its plain form.
  const std::string path = url.path(QUrl::FullyDecoded).toStdString();
  std::optional<embedded::File> file;
  if (url.host() == kHost) {
    file = embedded::findFile(embedded::pageFiles(), path);
    if (!file) file = embedded::findFile(embedded::fontFiles(), path);
  }
  if (!file) return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  // The buffer is parented to the job, so it is freed with the job.
  auto* body = new QBuffer(job);
  body->setData(file->bytes.data(), static_cast<qsizetype>(file->bytes.size()));
  job->reply(QByteArray(file->contentType.data(), static_cast<qsizetype>(file->contentType.size())),
             body);
}

}  // namespace plumora::shell
