#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "persistence/backup_envelope.h"

namespace plumora::persistence {

// An envelope's head and its snapshot's version, as far as the backup check needs them.
struct EnvelopeHeadRead {
  EnvelopeHead head;
  std::int64_t stateVersion = 0;

  bool operator==(const EnvelopeHeadRead&) const = default;
};

// Reads the head of an envelope text without building its snapshot (which runs to
// megabytes with a long history): the reading stops as soon as the head and the
// state's version are known. The head is checked as envelopeFromJson checks it; the
// text after the point where the reading stopped is not looked at.
std::optional<EnvelopeHeadRead> envelopeHeadFromText(std::string_view text);

// The same for the service's answer to a list request: the head of its first (newest)
// envelope. None when the answer is not an object whose `backups` is a list, or its
// first entry is not an envelope.
struct BackupListHead {
  std::optional<EnvelopeHeadRead> newest;
};
std::optional<BackupListHead> backupListHeadFromText(std::string_view text);

}  // namespace plumora::persistence
