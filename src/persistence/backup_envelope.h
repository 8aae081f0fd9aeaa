#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/json_codec.h"
#include "domain/records.h"

namespace plumora::persistence {

// One backup, as stored locally and as the backup service answers it.
struct EnvelopeHead {
  // The service's id of the backup; 0 in an envelope only stored locally.
  std::int64_t id = 0;
  std::string sessionKey;
  // The service's revision of the evening's backups; locally the last one it gave.
  std::int64_t revision = 0;
  domain::Millis createdAt = 0;
  std::string lastAction;

  bool operator==(const EnvelopeHead&) const = default;
};

struct BackupEnvelope {
  EnvelopeHead head;
  // The `OperationsSnapshot` as the envelope holds it: an object with an integer
  // `version`, read with snapshotFromJson.
  domain::Json state;
  std::int64_t stateVersion = 0;
};

// An envelope read strictly: every member present with its type (`id`, `revision` and
// `createdAt` integers, `state` an object with an integer `version`); none otherwise.
std::optional<BackupEnvelope> envelopeFromJson(const domain::Json& value);
std::optional<BackupEnvelope> envelopeFromText(std::string_view text);

// The service's answer to a list request: an object whose `backups` is a list, newest
// first. None when the answer is not that or its first entry is not an envelope.
struct BackupList {
  std::optional<BackupEnvelope> newest;
};
std::optional<BackupList> backupListFromText(std::string_view text);

// The texts sent and stored, around a snapshot's text written once.
std::string envelopeText(const EnvelopeHead& head, std::string_view stateText);
// The body of a backup request: `sessionKey`, `lastAction` and `state`.
std::string publishText(std::string_view sessionKey, std::string_view lastAction,
                        std::string_view stateText);

}  // namespace plumora::persistence
