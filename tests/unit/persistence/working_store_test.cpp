/*
 * Tests for the two working stores and the store file reader. MemoryWorkingStore keeps key-to-text
 * entries walked in key order, tells subscribers of changes and can be set to refuse writes.
 * FileWorkingStore loads its JSON file when constructed. It saves after kSaveDelayMs on the
 * injected ManualScheduler, on saveNow, or on closing, and logs a file it cannot read.
 * readStoreFile is checked on files the store wrote and on hand-made ones.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "persistence/file_working_store.h"
#include "persistence/memory_working_store.h"
#include "persistence/store_file.h"
#include "persistence_harness.h"

namespace plumora::persistence {
namespace {

using testing::keysOf;
using testing::TempDir;

TEST(MemoryWorkingStore, KeepsTextsUnderKeysWalkedInKeyOrder) {
  MemoryWorkingStore store;
  store.set("plumora-b-v1", "2");
  store.set("plumora-a-v1", "1");
  store.set("other", "x");
  store.set("plumora-b-v1", "22");
  // Keys are walked in key order, not insertion order. Setting an existing key replaces its text
  // instead of adding a key.
  EXPECT_EQ(keysOf(store), (std::vector<std::string>{"other", "plumora-a-v1", "plumora-b-v1"}));
  EXPECT_EQ(store.get("plumora-b-v1")->str(), "22");
  // Three keys occupy positions 0 to 2, so position 3 has none.
  EXPECT_FALSE(store.keyAt(3));
  EXPECT_FALSE(store.get("missing"));
  store.remove("plumora-a-v1");
  // Removing an absent key changes nothing.
  store.remove("missing");
  EXPECT_EQ(keysOf(store), (std::vector<std::string>{"other", "plumora-b-v1"}));
}

TEST(MemoryWorkingStore, TellsListenersEveryWriteAndRemoval) {
  MemoryWorkingStore store;
  std::vector<std::string> heard;
  const auto id = store.subscribe([&heard](std::string_view key) { heard.emplace_back(key); });
  store.set("a", "1");
  store.remove("a");
  store.remove("a");  // nothing there: nothing to tell
  store.unsubscribe(id);
  // After unsubscribing, the set of b is not heard.
  store.set("b", "2");
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "a"}));
}

TEST(MemoryWorkingStore, ARefusingStoreKeepsItsOldValues) {
  MemoryWorkingStore store;
  int heard = 0;
  store.subscribe([&heard](std::string_view) { ++heard; });
  store.set("a", "1");
  store.refuseWrites(true);
  // A refused set returns false and leaves both the old value and the absent key as they were.
  EXPECT_FALSE(store.set("a", "2"));
  EXPECT_FALSE(store.set("b", "3"));
  EXPECT_EQ(store.get("a")->str(), "1");
  EXPECT_FALSE(store.get("b"));
  // Removal still goes through while writes are refused.
  store.remove("a");
  EXPECT_FALSE(store.get("a"));
  store.refuseWrites(false);
  EXPECT_TRUE(store.set("b", "3"));
  // Three notices are heard: the first set of a, the removal, and the set of b once refusal ends.
  // Refused sets are not heard.
  EXPECT_EQ(heard, 3);
}

class FileWorkingStoreTest : public ::testing::Test {
 protected:
  // The config directory is not created beforehand, so saving has to create it.
  std::filesystem::path file() const { return temp.path() / "config" / "store.json"; }
  std::unique_ptr<FileWorkingStore> open() {
    return std::make_unique<FileWorkingStore>(file(), scheduler, log);
  }

  TempDir temp;
  platform::ManualScheduler scheduler;
  platform::MemoryLog log;
};

TEST_F(FileWorkingStoreTest, SurvivesARestart) {
  {
    auto store = open();
    store->set("plumora-players-v1", "[\"김민수\"]");
    store->set("plumora-courts-v1", "{}");
    store->remove("plumora-courts-v1");
  }  // closing saves what the delay had not saved yet
  auto reopened = open();
  EXPECT_EQ(keysOf(*reopened), (std::vector<std::string>{"plumora-players-v1"}));
  EXPECT_EQ(reopened->get("plumora-players-v1")->str(), "[\"김민수\"]");
  // An empty log shows that neither opening without a file nor reopening the saved one reported
  // anything.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(FileWorkingStoreTest, ABurstOfChangesIsSavedOnceAfterTheDelay) {
  auto store = open();
  // Fifty sets, all before the delay runs out.
  for (int i = 0; i < 50; ++i) store->set("plumora-counter-v1", std::to_string(i));
  // One millisecond before the delay, no file exists yet. waitUntilSaved is called before each
  // look at the file.
  scheduler.advance(FileWorkingStore::kSaveDelayMs - 1);
  store->waitUntilSaved();
  EXPECT_FALSE(std::filesystem::exists(file())) << "saved before the delay";
  scheduler.advance(1);
  store->waitUntilSaved();
  // The single save holds only the last value, 49. It leaves no .tmp file beside the store file
  // and no timer pending.
  const auto saved = readStoreFile(file());
  ASSERT_TRUE(saved.ok());
  ASSERT_EQ(saved.value().size(), 1u);
  EXPECT_EQ(saved.value().front().second.str(), "49");
  EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST_F(FileWorkingStoreTest, AnUnreadableFileIsReportedAndReplacedByTheNextSave) {
  std::filesystem::create_directories(file().parent_path());
  // Truncated JSON leaves the store empty and produces exactly one log line.
  std::ofstream(file()) << "{\"plumora-players-v1\": [unfinished";
  auto store = open();
  EXPECT_EQ(store->count(), 0u);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.lines().front().starts_with("PLUMORA working store could not be read"));
  store->set("plumora-players-v1", "[]");
  // saveNow skips the delay, and the file it writes replaces the unreadable one.
  store->saveNow();
  store->waitUntilSaved();
  EXPECT_TRUE(readStoreFile(file()).ok());
}

TEST(StoreFile, AMissingFileIsAnEmptyStoreAndValuesThatAreNotTextsAreSkipped) {
  TempDir temp;
  // A missing file reads as success with no entries.
  const auto missing = readStoreFile(temp.path() / "none.json");
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE(missing.value().empty());

  // Only the string value survives; the number and null are skipped.
  std::ofstream(temp.path() / "mixed.json") << R"({"a":"1","b":2,"c":null})";
  const auto mixed = readStoreFile(temp.path() / "mixed.json");
  ASSERT_TRUE(mixed.ok());
  ASSERT_EQ(mixed.value().size(), 1u);
  EXPECT_EQ(mixed.value().front().first, "a");
}

}  // namespace
}  // namespace plumora::persistence
