/*
 * Tests of the storage mirror, which keeps the plumora- prefixed entries of a window's working
 * store and the database's app_storage table in step: a writer flushes its store's changes, a
 * reader loads the database into its store. Every mirror runs on one SqlService rooted at the
 * temporary folder and a ManualScheduler whose virtual time only the helpers move, while the SQL
 * thread works in real time; settle bridges the two by waiting until every started mirror is idle.
 * MirrorContext hands each mirror the service, its store, the scheduler, the log, an announcement
 * sink and a flush callback that counts flushes and may tell a reader. fillDatabase and
 * blockSqlThread set up the database states and timings the cases need.
 */
#include "persistence/storage_mirror.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include "domain/json_codec.h"
#include "persistence/memory_working_store.h"
#include "persistence/mirror_sql.h"
#include "persistence_harness.h"

namespace plumora::persistence {
namespace {

using domain::Json;
using testing::await;
using testing::DatabaseProbe;
using testing::TempDir;

using Entries = std::map<std::string, std::string>;

// Flattens the store's entries to plain strings so whole stores can be compared.
Entries contentOf(const MemoryWorkingStore& store) {
  Entries entries;
  for (const auto& [key, text] : store.entries()) entries[key] = text.str();
  return entries;
}

// Only keys with the plumora- prefix are expected in the database; other keys stay in the window's
// store alone.
Entries mirroredPart(const Entries& entries) {
  Entries mirrored;
  for (const auto& [key, text] : entries) {
    if (key.starts_with("plumora-")) mirrored[key] = text;
  }
  return mirrored;
}

class StorageMirrorTest : public ::testing::Test {
 protected:
  std::shared_ptr<StorageMirror> start(MirrorRole role, MemoryWorkingStore& store,
                                       const std::string& file = "plumora.db") {
    // Each started mirror is kept so settle can wait on it; a failed start adds nothing and
    // returns null.
    auto started = await<std::shared_ptr<StorageMirror>>(
        scheduler, [&](auto answer) { startStorageMirror(role, context(store, file), answer); });
    EXPECT_TRUE(started.ok()) << started.error();
    if (!started.ok()) return nullptr;
    mirrors.push_back(started.value());
    return started.value();
  }

  MirrorContext context(MemoryWorkingStore& store, const std::string& file = "plumora.db") {
    // Announcements are collected so tests can count and inspect what the reader announced.
    MirrorContext context{sql,
                          store,
                          scheduler,
                          log,
                          [this](const Json& message) { announcements.push_back(message); },
                          "sqlite:" + file};
    // Counts every flush the mirror reports and, once a test sets tellReader, passes it on to a
    // reader.
    context.flushed = [this] {
      ++flushesTold;
      if (tellReader) tellReader();
    };
    return context;
  }

  // Lets every running flush or reload finish (real time, on the SQL thread).
  void settle() {
    // busy is checked again after each wait, since one posted answer can start the next flush or
    // reload.
    for (const auto& mirror : mirrors) {
      while (mirror->busy()) ASSERT_TRUE(scheduler.waitForPosted());
    }
  }

  // Runs what the event loop has to do without moving virtual time: the posted
  // flushes and whatever the SQL thread answers.
  void nextTurns() {
    // The first run starts the flushes posted by store changes, settle lets the SQL thread finish
    // them, and the second run delivers what they posted back.
    scheduler.runPosted();
    settle();
    scheduler.runPosted();
  }

  // Moves virtual time on in steps of 10 ms, settling after each step.
  void runFor(std::int64_t ms) {
    // Steps of at most 10 ms; for ms = 25 it advances 10, 10 and 5, settling after each so every
    // flush or reload finishes before later timers fire.
    for (std::int64_t passed = 0; passed < ms; passed += 10) {
      scheduler.advance(std::min<std::int64_t>(10, ms - passed));
      settle();
    }
  }

  // Holds the SQL thread until the returned promise is set.
  std::promise<void> blockSqlThread() {
    std::promise<void> release;
    // The job waits on a shared future, so every request queued after it waits too until the
    // promise is set; its answer is ignored.
    sql.run<Done>(
        std::string(kDatabase),
        [gate = release.get_future().share()](Database&) {
          gate.wait();
          return Outcome<Done>(Done{});
        },
        [](Outcome<Done>) {});
    return release;
  }

  Outcome<ExecuteResult> execute(const std::string& query) {
    return await<ExecuteResult>(
        scheduler, [&](auto answer) { sql.execute(std::string(kDatabase), query, {}, answer); });
  }

  // Rows changed by the program's connection since it was opened.
  std::int64_t changesSoFar() {
    // total_changes counts rows changed on the service's own connection, so a start or tick that
    // writes nothing leaves it unchanged.
    auto rows = await<std::vector<SqlRow>>(scheduler, [&](auto answer) {
      sql.select(std::string(kDatabase), "SELECT total_changes() AS n", {}, answer);
    });
    return rows.ok() ? std::get<std::int64_t>(rows.value().front().at("n")) : -1;
  }

  // Rows as an earlier run left them; without a revision, as a first copy that was
  // cut off would have left them.
  void fillDatabase(const Entries& rows, bool withRevision = true,
                    const std::string& file = "plumora.db") {
    // A connection of its own writes the file directly, as a previous run of the program would
    // have left it.
    auto database = Database::open(temp.path() / file, OpenMode::ReadWriteCreate);
    ASSERT_TRUE(database.ok());
    ASSERT_TRUE(applyMigrations(database.value(), plumoraMigrations()).ok());
    for (const auto& [key, value] : rows) {
      ASSERT_TRUE(
          database.value()
              .execute("INSERT INTO app_storage (key, value, updated_at) VALUES ($1, $2, 1)",
                       {key, value})
              .ok());
    }
    // Without the revision row the rows look like a first copy that was cut off.
    if (!withRevision) return;
    ASSERT_TRUE(database.value()
                    .execute("INSERT INTO app_meta (key, value) VALUES ('storage_revision', '1')")
                    .ok());
  }

  void fillStore(MemoryWorkingStore& store, const Entries& entries) {
    for (const auto& [key, value] : entries) store.set(key, value);
  }

  DatabaseProbe probe(const std::string& file = "plumora.db") {
    return DatabaseProbe(temp.path() / file);
  }

  TempDir temp;
  platform::ManualScheduler scheduler;
  platform::MemoryLog log;
  // Rooted directly at the temporary folder, so plumora.db and the case files lie in it and probe
  // can find them.
  SqlService sql{scheduler, temp.path()};
  MemoryWorkingStore operatorStore;
  MemoryWorkingStore participantStore;
  std::vector<Json> announcements;
  std::vector<std::shared_ptr<StorageMirror>> mirrors;
  int flushesTold = 0;
  std::function<void()> tellReader;
};

TEST_F(StorageMirrorTest, AnEmptyDatabaseReceivesTheWholeStoreAtStart) {
  operatorStore.set("plumora-players-v1", "[1]");
  operatorStore.set("plumora-courts-v1", "{\"count\":2}");
  operatorStore.set("theme", "dark");
  // The start stamps the revision and every row with the scheduler time at start.
  const auto startedAt = scheduler.now();
  ASSERT_TRUE(start(MirrorRole::Writer, operatorStore));

  auto database = probe();
  // theme has no prefix, so only the two plumora- keys reach the database.
  EXPECT_EQ(database.storage(), mirroredPart(contentOf(operatorStore)));
  EXPECT_EQ(database.revision(), std::to_string(startedAt));
  ASSERT_EQ(database.snapshotIds().size(), 1u);
  // The first snapshot is a JSON object of each mirrored key to its text.
  EXPECT_EQ(domain::parseJson(database.newestSnapshotPayload()),
            Json({{"plumora-players-v1", "[1]"}, {"plumora-courts-v1", "{\"count\":2}"}}));
  const auto stamps = database.rows("SELECT DISTINCT updated_at FROM app_storage");
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_EQ(stamps.front().at("updated_at"), SqlValue(startedAt));
}

TEST_F(StorageMirrorTest, ADatabaseHoldingRowsWinsOverEitherWindowsStore) {
  const Entries database = {{"plumora-players-v1", "[\"db\"]"}, {"plumora-courts-v1", "{}"}};
  // This database has a revision, so its rows win at start.
  fillDatabase(database);
  for (const auto role : {MirrorRole::Writer, MirrorRole::Reader}) {
    SCOPED_TRACE(role == MirrorRole::Writer ? "writer" : "reader");
    MemoryWorkingStore store;
    store.set("plumora-players-v1", "[\"local\"]");
    store.set("plumora-raffle-winners-v1", "[\"x\"]");
    store.set("window-size", "800");
    ASSERT_TRUE(start(role, store));
    // The store's mirrored part now equals the database: players takes the database text and
    // raffle-winners, absent from the database, is removed.
    EXPECT_EQ(mirroredPart(contentOf(store)), database);
    EXPECT_EQ(contentOf(store).at("window-size"), "800");
    // Zero changes: taking the database's rows writes nothing back.
    EXPECT_EQ(changesSoFar(), 0) << "the start wrote to the database";
    EXPECT_EQ(probe().storage(), database);
  }
}

// Rows without a revision are what an interrupted first copy leaves; taking them would
// remove from the working store every key they lack.
TEST_F(StorageMirrorTest, RowsWithoutARevisionNeverWinOverAStoreThatHoldsEntries) {
  const Entries evening = {{"plumora-players-v1", "[\"kim\"]"},
                           {"plumora-raffle-winners-v1", "[\"p1\"]"},
                           {"plumora-shuttle-rule-v1", "{\"male\":4,\"female\":2}"}};
  const Entries leftover = {{"plumora-players-v1", "[\"kim\"]"}, {"plumora-stale-v1", "1"}};
  struct Case {
    const char* name;
    MirrorRole role;
    Entries store;
    Entries storeAfter;
    Entries databaseAfter;
    bool revisionAfter;
  };
  // A writer overwrites the leftover and sets a revision with a first snapshot; a reader leaves
  // both sides as they were; an empty store, with nothing to lose, takes the leftover and writes
  // no revision.
  const Case cases[] = {
      {"a writer copies its store over the leftover", MirrorRole::Writer, evening, evening, evening,
       true},
      {"a reader keeps its store and writes nothing", MirrorRole::Reader, evening, evening,
       leftover, false},
      {"an empty store takes the leftover", MirrorRole::Writer, {}, leftover, leftover, false},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A file per case so each starts from the same leftover and not from an earlier case's result.
    const std::string file = "case-" + std::to_string(++number) + ".db";
    fillDatabase(leftover, /*withRevision=*/false, file);
    MemoryWorkingStore store;
    fillStore(store, c.store);
    ASSERT_TRUE(start(c.role, store, file));
    EXPECT_EQ(contentOf(store), c.storeAfter);
    EXPECT_EQ(probe(file).storage(), c.databaseAfter);
    EXPECT_EQ(probe(file).revision().has_value(), c.revisionAfter);
    EXPECT_EQ(probe(file).snapshotIds().size(), c.revisionAfter ? 1u : 0u);
  }
}

TEST_F(StorageMirrorTest, AFirstCopyThatFailsHalfwayLeavesTheDatabaseUntouched) {
  // Migrated tables with no rows and no revision, so a writer must copy its whole store in.
  fillDatabase({}, /*withRevision=*/false);
  {
    auto database = Database::open(temp.path() / "plumora.db", OpenMode::ReadWriteCreate);
    ASSERT_TRUE(database.ok());
    // The trigger aborts the insert of the second of three keys, so the first copy fails partway
    // through.
    ASSERT_TRUE(database.value()
                    .execute("CREATE TRIGGER refuse_b BEFORE INSERT ON app_storage "
                             "WHEN NEW.key = 'plumora-b-v1' "
                             "BEGIN SELECT RAISE(ABORT, 'disk is full'); END")
                    .ok());
  }
  fillStore(operatorStore, {{"plumora-a-v1", "1"}, {"plumora-b-v1", "2"}, {"plumora-c-v1", "3"}});
  const auto failed = await<std::shared_ptr<StorageMirror>>(scheduler, [&](auto answer) {
    startStorageMirror(MirrorRole::Writer, context(operatorStore), answer);
  });
  ASSERT_FALSE(failed.ok());
  // The trigger's message comes back as the error text of the start.
  EXPECT_EQ(failed.error(), "disk is full");
  // Not even the first key's row remains, so the copy was undone as a whole.
  EXPECT_TRUE(probe().storage().empty());
  EXPECT_FALSE(probe().revision());
  EXPECT_TRUE(probe().snapshotIds().empty());
  // The store keeps all three entries after the failed start.
  EXPECT_EQ(operatorStore.count(), 3u);
}

// Nothing that leaves the mirrored texts as they were reaches the database.
TEST_F(StorageMirrorTest, AnUnchangedStoreWritesNothingForAMinute) {
  // Writing the same text again and writing a key without the prefix both leave the mirrored texts
  // unchanged.
  const std::vector<std::pair<std::string, std::function<void(MemoryWorkingStore&)>>> cases = {
      {"untouched", [](MemoryWorkingStore&) {}},
      {"same text written again",
       [](MemoryWorkingStore& store) { store.set("plumora-players-v1", std::string("[1,2]")); }},
      {"key without the prefix written",
       [](MemoryWorkingStore& store) { store.set("zoom", "1.5"); }},
  };
  operatorStore.set("plumora-players-v1", "[1,2]");
  ASSERT_TRUE(start(MirrorRole::Writer, operatorStore));
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    const auto changesBefore = changesSoFar();
    const auto revisionBefore = probe().revision();
    const auto snapshotsBefore = probe().snapshotIds();
    change(operatorStore);
    // A minute of virtual time lets every tick run; the connection's change count, the revision
    // and the snapshots must stay the same.
    runFor(60'000);
    EXPECT_EQ(changesSoFar(), changesBefore);
    EXPECT_EQ(probe().revision(), revisionBefore);
    EXPECT_EQ(probe().snapshotIds(), snapshotsBefore);
  }
}

TEST_F(StorageMirrorTest, ChangesOfOneTurnReachTheDatabaseTogetherAtTheNextTurn) {
  operatorStore.set("plumora-players-v1", "[1]");
  operatorStore.set("plumora-raffle-winners-v1", "[\"a\"]");
  ASSERT_TRUE(start(MirrorRole::Writer, operatorStore));
  const auto now = scheduler.now();

  // Three changes in one turn: only the last players text and the removal must go out, in one
  // flush.
  operatorStore.set("plumora-players-v1", "[1,2]");
  operatorStore.set("plumora-players-v1", "[1,2,3]");
  operatorStore.remove("plumora-raffle-winners-v1");
  EXPECT_EQ(probe().storage().at("plumora-players-v1"), "[1]") << "not within the turn";
  // Runs the posted flush without moving time, so the store change itself triggers it, not a tick.
  nextTurns();

  auto database = probe();
  EXPECT_EQ(scheduler.now(), now) << "no tick was needed";
  EXPECT_EQ(flushesTold, 1);
  EXPECT_EQ(database.storage(), (Entries{{"plumora-players-v1", "[1,2,3]"}}));
  // In the millisecond of the first copy: the revision moves on by one.
  EXPECT_EQ(database.revision(), std::to_string(now + 1));
  // The start's snapshot plus this flush's.
  EXPECT_EQ(database.snapshotIds().size(), 2u);
  EXPECT_EQ(domain::parseJson(database.newestSnapshotPayload()),
            Json({{"plumora-players-v1", "[1,2,3]"}}));
}

TEST_F(StorageMirrorTest, AReaderOnAnEmptyDatabaseWaitsForTheWritersFirstFlush) {
  participantStore.set("plumora-courts-v1", "{\"old\":true}");
  ASSERT_TRUE(start(MirrorRole::Reader, participantStore));
  // Measured after the reader started, so its migrations do not count against it.
  const auto changesAfterMigrations = changesSoFar();
  runFor(2000);
  // While the database has no revision the reader keeps its own store and writes nothing.
  EXPECT_EQ(contentOf(participantStore), (Entries{{"plumora-courts-v1", "{\"old\":true}"}}));
  EXPECT_EQ(changesSoFar(), changesAfterMigrations);
  EXPECT_TRUE(probe().storage().empty());
  EXPECT_FALSE(probe().revision());
  EXPECT_TRUE(announcements.empty());

  operatorStore.set("plumora-players-v1", "[\"kim\"]");
  ASSERT_TRUE(start(MirrorRole::Writer, operatorStore));
  runFor(500);
  EXPECT_EQ(contentOf(participantStore), (Entries{{"plumora-players-v1", "[\"kim\"]"}}));
  // One reload after the writer's first copy gives exactly one announcement.
  ASSERT_EQ(announcements.size(), 1u);
  EXPECT_EQ(announcements.front(),
            Json({{"type", "sqlite-state-updated"}, {"updatedAt", 1'700'000'002'500}}));

  runFor(5000);
  // Later polls see the same revision and announce nothing.
  EXPECT_EQ(announcements.size(), 1u) << "an unchanged revision reloads nothing";
}

TEST_F(StorageMirrorTest, AChangeInTheWriterReachesTheReaderWithin750Ms) {
  ASSERT_TRUE(start(MirrorRole::Writer, operatorStore));
  ASSERT_TRUE(start(MirrorRole::Reader, participantStore));
  int change = 0;
  // How far into the periods the change falls.
  for (const std::int64_t offset : {0, 1, 120, 249, 250, 251, 480, 499, 740}) {
    SCOPED_TRACE("change " + std::to_string(offset) + " ms into the periods");
    // Moves to the next whole second and then offset ms further; at now % 1000 = 300 and offset
    // 120 it runs 820 ms.
    runFor(1000 - scheduler.now() % 1000 + offset);
    const std::string value = std::to_string(++change);
    operatorStore.set("plumora-players-v1", value);
    // From every offset the reader must hold the new value within 750 ms.
    runFor(750);
    const auto seen = participantStore.get("plumora-players-v1");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->str(), value);
  }
}

TEST_F(StorageMirrorTest, AReaderToldOfAFlushReadsWithoutWaitingForItsPoll) {
  auto writer = start(MirrorRole::Writer, operatorStore);
  auto reader = start(MirrorRole::Reader, participantStore);
  ASSERT_TRUE(writer && reader);
  // From here each flush tells the reader directly.
  tellReader = [reader] { reader->databaseChanged(); };
  const auto startedAt = scheduler.now();

  runFor(550);
  // 550 ms of ticks with nothing changed call flushed not once.
  EXPECT_EQ(flushesTold, 0) << "ticks that write nothing tell nobody";
  // The reader polls next at 1000 ms into the run.
  operatorStore.set("plumora-players-v1", "[\"lee\"]");
  // The flush and the reader's load both happen in these turns, before any poll is due.
  nextTurns();
  EXPECT_EQ(flushesTold, 1);
  EXPECT_EQ(contentOf(participantStore), (Entries{{"plumora-players-v1", "[\"lee\"]"}}));
  ASSERT_EQ(announcements.size(), 1u);
  // The announced updatedAt is the scheduler time when the flush ran, 550 ms after the start.
  EXPECT_EQ(announcements.front()["updatedAt"], startedAt + 550);
  EXPECT_EQ(probe().snapshotIds().size(), 1u) << "the snapshot followed";
}

TEST_F(StorageMirrorTest, AReaderToldWhileItReadsReadsAgainRightAfter) {
  auto reader = start(MirrorRole::Reader, participantStore);
  ASSERT_TRUE(reader);
  // Holds the SQL thread so the read asked for next waits in the queue behind it.
  auto first = blockSqlThread();
  reader->databaseChanged();  // its read waits behind the first block
  std::promise<void> firstReadDone;
  std::promise<void> second;
  // Queued after that read, this job reports that the read has finished and then holds the SQL
  // thread again.
  sql.run<Done>(
      std::string(kDatabase),
      [&firstReadDone, gate = second.get_future().share()](Database&) {
        firstReadDone.set_value();
        gate.wait();
        return Outcome<Done>(Done{});
      },
      [](Outcome<Done>) {});
  reader->databaseChanged();  // meets the running read
  first.set_value();
  // By now the first read has run against the still empty database.
  firstReadDone.get_future().wait();

  // The read has seen the empty database; now a writer commits.
  auto database = Database::open(temp.path() / "plumora.db", OpenMode::ReadWriteCreate);
  ASSERT_TRUE(database.ok());
  ASSERT_TRUE(database.value()
                  .execute("INSERT INTO app_storage (key, value, updated_at) VALUES "
                           "('plumora-courts-v1', '{}', 1)")
                  .ok());
  ASSERT_TRUE(database.value()
                  .execute("INSERT INTO app_meta (key, value) VALUES ('storage_revision', '7')")
                  .ok());
  // Releasing lets the read asked for during the first one run and see the committed rows.
  second.set_value();
  const auto now = scheduler.now();
  settle();
  EXPECT_EQ(scheduler.now(), now) << "no poll was needed";
  EXPECT_EQ(contentOf(participantStore), (Entries{{"plumora-courts-v1", "{}"}}));
}

TEST_F(StorageMirrorTest, AFlushThatFailsHalfwayLeavesTheDatabaseAsItWasAndATickRetriesIt) {
  ASSERT_TRUE(start(MirrorRole::Writer, operatorStore));
  // Made through the service's own connection, so the trigger also catches the mirror's flushes.
  ASSERT_TRUE(
      execute("CREATE TRIGGER refuse_c BEFORE INSERT ON app_storage "
              "WHEN NEW.key = 'plumora-c-v1' BEGIN SELECT RAISE(ABORT, 'disk is full'); END")
          .ok());
  for (const std::string key : {"plumora-a-v1", "plumora-b-v1", "plumora-c-v1"}) {
    operatorStore.set(key, "[\"" + key + "\"]");
  }
  nextTurns();
  // The failed flush leaves exactly one log line.
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"PLUMORA SQLite synchronization failed: disk is full"});
  EXPECT_TRUE(probe().storage().empty()) << "the rows before the failure were rolled back";
  EXPECT_FALSE(probe().revision());
  EXPECT_TRUE(probe().snapshotIds().empty());

  // With the trigger gone, the next tick within 250 ms retries the changes still pending.
  ASSERT_TRUE(execute("DROP TRIGGER refuse_c").ok());
  runFor(250);
  auto database = probe();
  EXPECT_EQ(database.storage(), mirroredPart(contentOf(operatorStore)));
  EXPECT_EQ(database.revision(), std::to_string(scheduler.now()));
  // All three rows carry the stamp of the retry.
  EXPECT_EQ(
      database.rows("SELECT key FROM app_storage WHERE updated_at = $1", {scheduler.now()}).size(),
      3u);
  EXPECT_EQ(database.snapshotIds().size(), 1u);
  // The successful retry logs nothing more.
  EXPECT_EQ(log.lines().size(), 1u);
}

// A reader that holds the rows it read last reads again only the rows whose stamps
// moved: here the history's text changes behind its unchanged stamp, which only a
// reader that reads every row would see.
TEST_F(StorageMirrorTest, AReaderReadsOnlyTheRowsWhoseStampsMoved) {
  operatorStore.set("plumora-game-history-v1", "[\"h1\"]");
  operatorStore.set("plumora-current-match-v1", "{\"b\":1}");
  auto writer = start(MirrorRole::Writer, operatorStore);
  auto reader = start(MirrorRole::Reader, participantStore);
  ASSERT_TRUE(writer && reader);
  // Changes the history's text directly while keeping its stamp, so only a read of every row would
  // see it.
  ASSERT_TRUE(execute("UPDATE app_storage SET value = '[\"behind\"]' "
                      "WHERE key = 'plumora-game-history-v1'")
                  .ok());

  struct Case {
    const char* name;
    std::function<void()> change;
    const char* historySeen;
  };
  // The first two cases move stamps of other keys only, so the history seen stays h1; the revision
  // going back makes the reader read every row, and only then the changed text shows.
  const Case cases[] = {
      {"the board moves", [this] { operatorStore.set("plumora-current-match-v1", "{\"b\":2}"); },
       "[\"h1\"]"},
      {"a key comes and one goes",
       [this] {
         operatorStore.set("plumora-raffle-winners-v1", "[\"p\"]");
         operatorStore.remove("plumora-current-match-v1");
       },
       "[\"h1\"]"},
      {"the revision goes back (the clock was set back)",
       [this] {
         ASSERT_TRUE(
             execute("UPDATE app_meta SET value = '5' WHERE key = 'storage_revision'").ok());
       },
       "[\"behind\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One ms between cases so each flush gets a new stamp.
    scheduler.advance(1);
    c.change();
    nextTurns();
    // No tellReader is set here, so the reader is told directly.
    reader->databaseChanged();
    nextTurns();
    auto expected = mirroredPart(contentOf(operatorStore));
    expected["plumora-game-history-v1"] = c.historySeen;
    EXPECT_EQ(contentOf(participantStore), expected);
  }
}

// A long value is stored followed by blanks up to the next whole MiB, so that changing
// a part of it keeps the row's size; whoever reads it through the mirror gets the text
// itself.
TEST_F(StorageMirrorTest, ALongValueIsStoredPaddedAndReadBackAsItself) {
  // The step values are padded up to; the test's comment calls it a MiB.
  constexpr std::size_t kMiB = kPaddedValueStep;
  // kMiB + 104 characters, padded with blanks to 2 * kMiB.
  const std::string history = "[\"" + std::string(kMiB + 100, 'a') + "\"]";
  const std::string grown = "[\"" + std::string(kMiB + 5000, 'a') + "\",\"b\"]";
  // kMiB + 5 characters, ending in a blank of its own.
  const std::string endsInBlank = "[\"" + std::string(kMiB, 'c') + "\"] ";
  operatorStore.set("plumora-game-history-v1", history);
  // A short value with a trailing blank is stored as it is.
  operatorStore.set("plumora-small-v1", "[1] ");
  auto writer = start(MirrorRole::Writer, operatorStore);
  auto reader = start(MirrorRole::Reader, participantStore);
  ASSERT_TRUE(writer && reader);
  tellReader = [reader] { reader->databaseChanged(); };

  const auto stored = [this](const char* key) { return probe().storage().at(key); };
  EXPECT_EQ(stored("plumora-game-history-v1").size(), 2 * kMiB);
  EXPECT_EQ(stored("plumora-game-history-v1"),
            history + std::string(2 * kMiB - history.size(), ' '));
  // The padding is blanks after the JSON, so the stored text still parses.
  EXPECT_TRUE(domain::parseJson(stored("plumora-game-history-v1"))) << "JSON with blanks after it";
  EXPECT_EQ(stored("plumora-small-v1"), "[1] ");

  operatorStore.set("plumora-game-history-v1", grown);
  nextTurns();
  // kMiB + 5008 characters still fit in 2 * kMiB, so the padded row keeps its size.
  EXPECT_EQ(stored("plumora-game-history-v1").size(), 2 * kMiB) << "the row kept its size";
  // The reader gets the text without the padding.
  EXPECT_EQ(participantStore.get("plumora-game-history-v1")->str(), grown);
  EXPECT_EQ(domain::parseJson(probe().newestSnapshotPayload())->at("plumora-game-history-v1"),
            grown);

  operatorStore.set("plumora-game-history-v1", endsInBlank);
  nextTurns();
  EXPECT_EQ(stored("plumora-game-history-v1"), endsInBlank) << "a blank of its own is kept";
  EXPECT_EQ(participantStore.get("plumora-game-history-v1")->str(), endsInBlank);

  // A restart reads the texts themselves.
  MemoryWorkingStore restarted;
  // A fresh store started as writer takes the database rows, which must come back as the texts
  // themselves.
  ASSERT_TRUE(start(MirrorRole::Writer, restarted));
  EXPECT_EQ(contentOf(restarted), mirroredPart(contentOf(operatorStore)));
}

TEST_F(StorageMirrorTest, OnlyTheTwentyNewestSnapshotsAreKeptAndIdsKeepCounting) {
  ASSERT_TRUE(start(MirrorRole::Writer, operatorStore));
  // 25 changes, each flushed at its own 250 ms tick.
  for (int flush = 1; flush <= 25; ++flush) {
    operatorStore.set("plumora-players-v1", std::to_string(flush));
    runFor(250);
  }
  std::vector<std::int64_t> expected;
  // The five oldest are pruned, leaving ids 6 to 25.
  for (std::int64_t id = 6; id <= 25; ++id) expected.push_back(id);
  EXPECT_EQ(probe().snapshotIds(), expected);

  operatorStore.set("plumora-players-v1", "26");
  runFor(250);
  // One more flush drops id 6 and adds 26; pruned ids are not reused.
  expected.erase(expected.begin());
  expected.push_back(26);
  EXPECT_EQ(probe().snapshotIds(), expected);
  EXPECT_EQ(domain::parseJson(probe().newestSnapshotPayload()),
            Json({{"plumora-players-v1", "26"}}));
}

// A burst of changes while a flush runs costs one more flush, right after it; ticks
// that meet the running flush are dropped.
TEST_F(StorageMirrorTest, ChangesDuringAFlushAreFlushedTogetherRightAfterIt) {
  ASSERT_TRUE(start(MirrorRole::Writer, operatorStore));
  const auto now = scheduler.now();
  auto release = blockSqlThread();
  operatorStore.set("plumora-players-v1", "1");
  scheduler.runPosted();  // this flush waits behind the blocked request
  ASSERT_TRUE(mirrors.front()->busy());
  // 49 more changes while the first flush waits behind the block.
  for (int change = 2; change <= 50; ++change) {
    operatorStore.set("plumora-players-v1", std::to_string(change));
    scheduler.runPosted();
  }
  scheduler.advance(250);  // the tick meets the running flush
  release.set_value();
  settle();

  // Two flushes: the blocked one with "1" and a single one that carries "50".
  EXPECT_EQ(flushesTold, 2);
  EXPECT_EQ(probe().storage().at("plumora-players-v1"), "50");
  EXPECT_EQ(probe().snapshotIds().size(), 2u);
  // The second flush ran at now + 250, after the advance.
  EXPECT_EQ(probe().revision(), std::to_string(now + 250));
  runFor(1000);
  // A further second of ticks finds nothing left to flush.
  EXPECT_EQ(flushesTold, 2);
}

TEST_F(StorageMirrorTest, HidingTheWindowFlushesAtOnceAndAfterARunningFlush) {
  ASSERT_TRUE(start(MirrorRole::Writer, operatorStore));
  const auto now = scheduler.now();
  auto release = blockSqlThread();
  operatorStore.set("plumora-players-v1", "1");
  // Hiding flushes the pending change at once.
  mirrors.front()->windowHidden();
  operatorStore.set("plumora-players-v1", "2");
  mirrors.front()->windowHidden();  // waits for the running flush, then goes
  release.set_value();
  settle();
  EXPECT_EQ(scheduler.now(), now) << "no time had to pass";
  EXPECT_EQ(probe().storage().at("plumora-players-v1"), "2");
  // Both flushes fell in the same millisecond; the second still moved the revision.
  EXPECT_EQ(probe().snapshotIds().size(), 2u);
  EXPECT_EQ(probe().revision(), std::to_string(now + 1));
}

TEST_F(StorageMirrorTest, StoppingTheWriterFlushesEveryChangeMadeBeforeTheStop) {
  ASSERT_TRUE(start(MirrorRole::Writer, operatorStore));
  auto& writer = *mirrors.front();
  operatorStore.set("plumora-players-v1", "1");
  auto release = blockSqlThread();
  scheduler.advance(250);  // a flush of "1" is running when the stop comes
  operatorStore.set("plumora-players-v1", "2");
  bool stopped = false;
  // stop cannot finish while the flush of "1" runs, and the later "2" must still reach the
  // database.
  writer.stop([&stopped] { stopped = true; });
  EXPECT_FALSE(stopped);
  release.set_value();
  settle();
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(writer.stopped());
  EXPECT_EQ(probe().storage().at("plumora-players-v1"), "2");

  // After the stop neither a change nor hiding the window writes anything, and no timer is left.
  operatorStore.set("plumora-players-v1", "3");
  writer.windowHidden();
  runFor(1000);
  EXPECT_EQ(probe().storage().at("plumora-players-v1"), "2");
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST_F(StorageMirrorTest, StoppingTheReaderEndsItAtOnce) {
  ASSERT_TRUE(start(MirrorRole::Writer, operatorStore));
  auto reader = start(MirrorRole::Reader, participantStore);
  ASSERT_TRUE(reader);
  bool stopped = false;
  // A reader's stop calls back before it returns.
  reader->stop([&stopped] { stopped = true; });
  EXPECT_TRUE(stopped);
  operatorStore.set("plumora-players-v1", "1");
  runFor(2000);
  // With the reader stopped, the writer's flush reaches neither its store nor its announcements.
  EXPECT_EQ(participantStore.count(), 0u);
  EXPECT_TRUE(announcements.empty());
}

TEST_F(StorageMirrorTest, AStartThatCannotLoadTheDatabaseFailsAndLeavesNothingRunning) {
  // A regular file where the service's folder should be makes the load fail.
  std::ofstream(temp.path() / "occupied") << "a file where the folder should be";
  SqlService blocked(scheduler, temp.path() / "occupied");
  const auto started = await<std::shared_ptr<StorageMirror>>(scheduler, [&](auto answer) {
    // Only the first four members are given; the rest keep their initializers.
    startStorageMirror(MirrorRole::Writer, MirrorContext{blocked, operatorStore, scheduler, log},
                       answer);
  });
  EXPECT_FALSE(started.ok());
  // The failed start leaves no timer behind.
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

}  // namespace
}  // namespace plumora::persistence
