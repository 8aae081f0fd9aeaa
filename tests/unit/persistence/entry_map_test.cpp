/*
 * Tests entry maps, the mirrored keys taken from a working store. The tests cover collecting them,
 * diffing two maps into upserts and removals, applying a map back to a store, and turning a map
 * into the snapshot JSON payload.
 */
#include "persistence/entry_map.h"

#include <gtest/gtest.h>

#include "persistence/memory_working_store.h"

namespace plumora::persistence {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs pairsOf(const std::vector<std::pair<std::string, SharedText>>& list) {
  Pairs pairs;
  for (const auto& [key, text] : list) pairs.emplace_back(key, text.str());
  return pairs;
}

TEST(EntryMap, CollectsOnlyMirroredKeys) {
  MemoryWorkingStore store;
  store.set("plumora-players-v1", "[]");
  // Of these four keys only the one starting with "plumora-" in lower case is kept; a missing
  // hyphen, a capital letter or an unrelated name are all skipped.
  store.set("plumorax", "no hyphen");
  store.set("Plumora-upper-v1", "case differs");
  store.set("theme", "dark");
  const EntryMap map = collectEntries(store);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.begin()->first, "plumora-players-v1");
}

TEST(EntryMap, DiffNamesChangedAndNewKeysAndRemovedOnes) {
  const SharedText shared("same");
  const EntryMap baseline = {{"plumora-a-v1", "1"},
                             {"plumora-b-v1", shared},
                             {"plumora-c-v1", "equal text"},
                             {"plumora-d-v1", "gone"}};
  const EntryMap current = {{"plumora-a-v1", "changed"},
                            {"plumora-b-v1", shared},
                            {"plumora-c-v1", std::string("equal text")},
                            {"plumora-e-v1", "new"}};
  // The same shared text in both maps and an equal text built separately both count as unchanged.
  // So only the changed a, the new e and the removed d appear in the diff.
  const EntryDiff diff = diffEntries(baseline, current);
  EXPECT_EQ(pairsOf(diff.upserts), (Pairs{{"plumora-a-v1", "changed"}, {"plumora-e-v1", "new"}}));
  EXPECT_EQ(diff.removals, std::vector<std::string>{"plumora-d-v1"});
  EXPECT_TRUE(diffEntries(current, current).empty());
  // Against an empty baseline every current key is an upsert, 4 here.
  EXPECT_EQ(diffEntries(EntryMap{}, current).upserts.size(), 4u);
}

TEST(EntryMap, ApplyMakesTheMirroredKeysExactlyTheMapAndTouchesOnlyWhatDiffers) {
  MemoryWorkingStore store;
  store.set("plumora-keep-v1", "same");
  store.set("plumora-change-v1", "old");
  store.set("plumora-drop-v1", "x");
  store.set("window", "kept");
  std::vector<std::string> touched;
  // Records each key the store reports as changed, to check that applyEntries touches only keys
  // that differ.
  store.subscribe([&touched](std::string_view key) { touched.emplace_back(key); });

  const EntryMap map = {
      {"plumora-keep-v1", "same"}, {"plumora-change-v1", "new"}, {"plumora-add-v1", "added"}};
  EXPECT_TRUE(applyEntries(map, store));
  EXPECT_EQ(collectEntries(store), map);
  EXPECT_EQ(store.get("window")->str(), "kept");
  // The removed key comes first, then the upserts in key order (add before change).
  // plumora-keep-v1, whose text is equal, and the non-mirrored window are never touched.
  EXPECT_EQ(touched,
            (std::vector<std::string>{"plumora-drop-v1", "plumora-add-v1", "plumora-change-v1"}));

  // When the store refuses writes, applyEntries reports the failure by returning false.
  store.refuseWrites(true);
  EXPECT_FALSE(applyEntries(EntryMap{{"plumora-keep-v1", "other"}}, store));
}

TEST(EntryMap, TheSnapshotPayloadIsAnObjectOfTheStoredTexts) {
  const EntryMap map = {{"plumora-players-v1", "[{\"name\":\"이영희\"}]"},
                        {"plumora-admin-view-v1", "players"}};
  // Keys appear in sorted order, and each value is embedded as a JSON string with its quotes
  // escaped and its non-ASCII text kept as is.
  EXPECT_EQ(
      entriesToJson(map),
      R"({"plumora-admin-view-v1":"players","plumora-players-v1":"[{\"name\":\"이영희\"}]"})");
}

}  // namespace
}  // namespace plumora::persistence
