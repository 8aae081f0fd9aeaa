/*
 * Reads and writes the JSON of backup envelopes. Reading works on parsed JSON with strict field
 * helpers and gives none on any missing or mistyped member. Writing builds the text by hand so
 * that a snapshot's text, already written, is placed inside unchanged instead of being parsed and
 * written again.
 */
#include "persistence/backup_envelope.h"

#include "domain/json_fields.h"
#include "domain/json_text.h"

namespace plumora::persistence {

using domain::Json;
using namespace domain::fields;

std::optional<BackupEnvelope> envelopeFromJson(const Json& value) {
  const auto id = integer(value, "id");
  const auto sessionKey = text(value, "sessionKey");
  const auto revision = integer(value, "revision");
  const auto createdAt = integer(value, "createdAt");
  const auto lastAction = text(value, "lastAction");
  const Json* state = member(value, "state");
  // The version is read only when state exists; the check below also requires state to be an
  // object.
  const auto version = state ? integer(*state, "version") : std::nullopt;
  if (!id || !sessionKey || !revision || !createdAt || !lastAction || !state ||
      !state->is_object() || !version) {
    return std::nullopt;
  }
  return BackupEnvelope{EnvelopeHead{*id, *sessionKey, *revision, *createdAt, *lastAction}, *state,
                        *version};
}

std::optional<BackupEnvelope> envelopeFromText(std::string_view text) {
  const auto json = domain::parseJson(text);
  return json ? envelopeFromJson(*json) : std::nullopt;
}

std::optional<BackupList> backupListFromText(std::string_view text) {
  const auto json = domain::parseJson(text);
  const Json* backups = json ? member(*json, "backups") : nullptr;
  if (!backups || !backups->is_array()) return std::nullopt;
  // An empty list is a readable answer with no newest backup, unlike none, which means the answer
  // could not be read.
  if (backups->empty()) return BackupList{};
  // Only the first entry is read, so a malformed older entry does not reject the list.
  auto newest = envelopeFromJson(backups->front());
  if (!newest) return std::nullopt;
  return BackupList{std::move(newest)};
}

namespace {

std::string jsonStringText(std::string_view text) {
  // Writing through the JSON writer quotes and escapes the text, so a quote inside a session key
  // comes out escaped.
  return domain::writeJsonText(Json(std::string(text)));
}

}  // namespace

std::string envelopeText(const EnvelopeHead& head, std::string_view stateText) {
  std::string out;
  // The 256 extra bytes are room for the head members around the state.
  out.reserve(stateText.size() + 256);
  out += "{\"id\":" + std::to_string(head.id);
  out += ",\"sessionKey\":" + jsonStringText(head.sessionKey);
  out += ",\"revision\":" + std::to_string(head.revision);
  out += ",\"createdAt\":" + std::to_string(head.createdAt);
  out += ",\"lastAction\":" + jsonStringText(head.lastAction);
  out += ",\"state\":";
  // Placed verbatim; the result parses only if stateText is itself a JSON value.
  out += stateText;
  out += '}';
  return out;
}

std::string publishText(std::string_view sessionKey, std::string_view lastAction,
                        std::string_view stateText) {
  std::string out;
  out.reserve(stateText.size() + 256);
  out += "{\"sessionKey\":" + jsonStringText(sessionKey);
  out += ",\"lastAction\":" + jsonStringText(lastAction);
  out += ",\"state\":";
  out += stateText;
  out += '}';
  return out;
}

}  // namespace plumora::persistence
