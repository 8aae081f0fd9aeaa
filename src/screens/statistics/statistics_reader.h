#pragma once

#include <optional>

#include "persistence/shared_text.h"
#include "persistence/working_store.h"
#include "screens/statistics/statistics_rows.h"

namespace plumora::screens {

// The statistics room's copy of the stored roster, board and game history. A record
// is parsed again only when its stored text changed, so reading a long history every
// few seconds costs nothing while it stays as it is. Only reads.
class StatisticsReader {
 public:
  void read(const persistence::WorkingStore& store, domain::Millis now);

  const StatisticsRecords& records() const { return records_; }
  const CompletedCounts& completedCounts() const { return completed_; }

 private:
  StatisticsRecords records_;
  CompletedCounts completed_;
  std::optional<persistence::SharedText> roster_;
  std::optional<persistence::SharedText> board_;
  std::optional<persistence::SharedText> history_;
};

}  // namespace plumora::screens
