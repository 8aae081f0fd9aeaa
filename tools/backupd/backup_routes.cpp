/*
 * Turns one parsed HTTP request into a JSON answer for the backup service. handle refuses any
 * browser origin other than kPageOrigin and any path but /backups. It then answers the CORS
 * preflight itself, sends GET to list and POST to add, and adds CORS headers when the request
 * carried an Origin. list and add check their inputs with the helpers below before they reach
 * BackupStore, and every refusal is built by errorResponse.
 */
#include "tools/backupd/backup_routes.h"

#include <algorithm>
#include <charconv>

#include "domain/json_codec.h"
#include "domain/json_text.h"
#include "domain/text.h"
#include "persistence/backup_envelope.h"
#include "tools/backupd/backupd_options.h"

namespace plumora::backupd {
namespace {

using domain::Json;

// Only the part before the first ';' counts, trimmed and lowercased, so "Application/JSON;
// charset=utf-8" passes. With no ';', find gives npos and substr keeps the whole text, so an empty
// Content-Type fails.
bool isJsonMediaType(std::string_view contentType) {
  const auto semicolon = contentType.find(';');
  const std::string type = domain::lowerCased(domain::trimmed(contentType.substr(0, semicolon)));
  return type == "application/json";
}

std::string envelopeOf(const StoredBackup& backup) {
  return persistence::envelopeText(
      {backup.id, backup.sessionKey, backup.revision, backup.createdAt, backup.lastAction},
      backup.state);
}

// Absent, empty or over kLongestKey (200) bytes is refused; the length is in bytes, not
// characters.
bool usableKey(const std::optional<std::string>& key) {
  return key && !key->empty() && key->size() <= kLongestKey;
}

// Absent text gives the fallback unchecked. Present text must be all digits of a number from 1 to
// kMostListed: "10x" fails because end stops at 'x', and " 5", "0", "-3" and an overflowing number
// fail too.
std::optional<int> listLimitOf(const std::optional<std::string>& text, int fallback) {
  if (!text) return fallback;
  int value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size() || value < 1 ||
      value > kMostListed) {
    return std::nullopt;
  }
  return value;
}

// handle has already refused every other origin, so the allowed origin echoed here always equals
// the request's. Vary keeps caches from mixing answers given with and without an Origin.
void addCorsHeaders(const ServiceRequest& request, ServiceResponse& response) {
  if (!request.origin) return;
  response.headers.emplace_back("Access-Control-Allow-Origin", kPageOrigin);
  response.headers.emplace_back("Vary", "Origin");
}

}  // namespace

ServiceResponse errorResponse(int status, const std::string& message) {
  return {status, domain::writeJsonText(Json{{"error", message}}), {}};
}

// The origin check comes first, so a foreign page gets 403 even for an unknown path. The 403 and
// 404 answers return early and carry no CORS headers.
ServiceResponse BackupRoutes::handle(const ServiceRequest& request) {
  if (request.origin && *request.origin != kPageOrigin) {
    return errorResponse(403, "origin not allowed");
  }
  if (request.path != "/backups") return errorResponse(404, "not found");
  ServiceResponse response;
  // The preflight gets 204 with no body; browsers may reuse it for 600 seconds.
  if (request.method == "OPTIONS") {
    response.status = 204;
    response.headers = {{"Access-Control-Allow-Methods", "GET, POST"},
                        {"Access-Control-Allow-Headers", "Content-Type"},
                        {"Access-Control-Max-Age", "600"}};
  } else if (request.method == "GET") {
    response = list(request);
  } else if (request.method == "POST") {
    response = add(request);
  } else {
    response = errorResponse(405, "only GET and POST");
    // A 405 answer names the methods that are accepted, OPTIONS included.
    response.headers.emplace_back("Allow", "GET, POST, OPTIONS");
  }
  addCorsHeaders(request, response);
  return response;
}

ServiceResponse BackupRoutes::list(const ServiceRequest& request) {
  if (!usableKey(request.sessionKey)) {
    return errorResponse(400, "sessionKey must be a text of 1 to 200 bytes");
  }
  const auto limit = listLimitOf(request.limit, listLimit_);
  if (!limit) return errorResponse(400, "limit must be a whole number from 1 to 100");
  // newest gives the key's backups newest first, and their order is kept in the body.
  const auto backups = store_.newest(*request.sessionKey, *limit);
  if (!backups.ok()) return errorResponse(500, "the backups cannot be read");
  // Envelope texts are joined as they come: two backups give {"backups":[A,B]}, none give
  // {"backups":[]}.
  std::string body = "{\"backups\":[";
  for (std::size_t i = 0; i < backups.value().size(); ++i) {
    if (i > 0) body += ',';
    body += envelopeOf(backups.value()[i]);
  }
  body += "]}";
  return {200, std::move(body), {}};
}

namespace {

// The body as sent, members in their order: the state is stored as it came, so its
// `version` stays where the program put it (first), and a reader of the head stops early.
std::optional<nlohmann::ordered_json> orderedBody(std::string_view text) {
  // A body holding a NUL byte anywhere counts as malformed before it is parsed.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  // With exceptions off, a parse failure comes back as a discarded value instead of throwing.
  auto value = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace

// Checks run in this order, and the first one that fails answers: media type (415), JSON syntax,
// an object body, then sessionKey, lastAction and state (each 400). Unlike sessionKey, lastAction
// may be empty. The answer is 201 with the row as stored, including the revision the store chose.
ServiceResponse BackupRoutes::add(const ServiceRequest& request) {
  if (!isJsonMediaType(request.contentType)) {
    return errorResponse(415, "only application/json bodies");
  }
  const auto json = orderedBody(request.body);
  if (!json) return errorResponse(400, "malformed JSON");
  if (!json->is_object()) return errorResponse(400, "the body is not a JSON object");
  // A sessionKey that is not a string is treated as missing, so it gets the same 400 as an absent
  // one.
  const auto key = json->contains("sessionKey") && (*json)["sessionKey"].is_string()
                       ? std::optional((*json)["sessionKey"].get<std::string>())
                       : std::nullopt;
  if (!usableKey(key)) return errorResponse(400, "sessionKey must be a text of 1 to 200 bytes");
  const auto action = json->find("lastAction");
  if (action == json->end() || !action->is_string() ||
      action->get<std::string>().size() > kLongestKey) {
    return errorResponse(400, "lastAction must be a text of at most 200 bytes");
  }
  const auto state = json->find("state");
  if (state == json->end() || !state->is_object()) {
    return errorResponse(400, "state must be a JSON object");
  }
  const auto stored =
      store_.add(*key, action->get<std::string>(), domain::writeJsonText(*state), clock_());
  if (!stored.ok()) return errorResponse(500, "the backup cannot be stored");
  return {201, envelopeOf(stored.value()), {}};
}

}  // namespace plumora::backupd
