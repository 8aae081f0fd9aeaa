#include "persistence/flush_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plumora::persistence {
namespace {

// Texts long enough for several blocks, changed at their start, middle or end, grown
// and cut, with characters of several bytes across block edges and text that is not
// UTF-8: each payload is the one written from scratch.
TEST(FlushTexts, SnapshotPayloadsKeptBetweenFlushesAreThoseWrittenFromScratch) {
  std::string history = "[";
  for (int game = 0; game < 3000; ++game) {
    history += "{\"name\":\"김민준" + std::to_string(game) + "\",\"note\":\"a\\tb\"},";
  }
  const std::string cut = history.substr(0, 70'001);
  std::string early = history;
  early[10] = 'X';
  std::string middle = history;
  middle.replace(100'000, 3, "\"\\\n");
  const std::vector<EntryMap> flushes = {
      {{"plumora-game-history-v1", history + "]"}, {"plumora-players-v1", "[]"}},
      {{"plumora-game-history-v1", history + "{}]"}, {"plumora-players-v1", "[1]"}},
      {{"plumora-game-history-v1", cut}, {"plumora-raffle-winners-v1", "[\"p\"]"}},
      {{"plumora-game-history-v1", early}},
      {{"plumora-game-history-v1", middle}},
      {{"plumora-game-history-v1", middle + "\xff"}},
      {{"plumora-game-history-v1", middle + "]"}},
      {{"plumora-game-history-v1", ""}},
      {},
      {{"plumora-game-history-v1", history}},
  };
  FlushTexts texts;
  for (std::size_t flush = 0; flush < flushes.size(); ++flush) {
    SCOPED_TRACE("flush " + std::to_string(flush));
    auto payload = texts.payload(flushes[flush]);
    EXPECT_EQ(payload, entriesToJson(flushes[flush]));
    texts.giveBack(std::move(payload));
  }
}

// Long texts grown, cut, changed in the middle, past the next MiB and back, ending in a
// blank, and short: each stored text is the one built from scratch, and reading it
// back gives the text.
TEST(FlushTexts, StoredTextsKeptBetweenFlushesAreThoseBuiltFromScratch) {
  const std::string history(kPaddedValueStep + 10, 'h');
  std::string middle = history;
  middle[kPaddedValueStep / 2] = 'M';
  const std::vector<std::string> texts = {
      history,
      history + "more",
      history.substr(0, kPaddedValueStep + 2),
      middle,
      middle + std::string(kPaddedValueStep, 'n'),
      middle,
      middle + " ",
      middle,
      "[]",
      history,
  };
  FlushTexts kept;
  for (std::size_t flush = 0; flush < texts.size(); ++flush) {
    SCOPED_TRACE("flush " + std::to_string(flush));
    auto stored = kept.stored("plumora-game-history-v1", texts[flush]);
    EXPECT_EQ(stored, storedValueOf(texts[flush]));
    EXPECT_EQ(valueOfStored(stored), texts[flush]);
    kept.giveBack("plumora-game-history-v1", std::move(stored));
  }
  EXPECT_EQ(storedValueOf(history).size(), 2 * kPaddedValueStep);
  EXPECT_EQ(storedValueOf(middle + " "), middle + " ") << "a blank of its own is not padding";
}

}  // namespace
}  // namespace plumora::persistence
