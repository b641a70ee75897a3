#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/file_log.h"
#include "tests/fakes/fake_event_log.h"

namespace gyrandel {
namespace {

using fakes::FakeLogStore;

constexpr LocalTime kNoon{2026, 3, 7, 12, 5, 9};

struct LineCase {
  const char* name;
  LocalTime time;
  std::string event;
  std::string details;
  std::string line;
};

TEST(LogLine, Format) {
  const std::vector<LineCase> cases = {
      {"event alone", kNoon, "start", "", "2026-03-07 12:05:09 start\r\n"},
      {"with details", kNoon, "paused", "in use", "2026-03-07 12:05:09 paused: in use\r\n"},
      {"zero padded", {987, 1, 2, 3, 4, 5}, "end", "", "0987-01-02 03:04:05 end\r\n"},
      {"last second of a year", {2026, 12, 31, 23, 59, 59}, "end", "",
       "2026-12-31 23:59:59 end\r\n"},
      {"tabs between fields stay", kNoon, "refused", "0x0001002A\tviewer.exe\tViewer\tMap",
       "2026-03-07 12:05:09 refused: 0x0001002A\tviewer.exe\tViewer\tMap\r\n"},
      {"line breaks in details become blanks", kNoon, "error", "Error saving C:\\a.ini\r\nDenied",
       "2026-03-07 12:05:09 error: Error saving C:\\a.ini  Denied\r\n"},
      {"other control characters become blanks", kNoon, "error",
       std::string("a\x01\x1b\x7f", 4) + "b",
       "2026-03-07 12:05:09 error: a   b\r\n"},
      {"control characters in the event too", kNoon, "sta\nrt\t", "",
       "2026-03-07 12:05:09 sta rt \r\n"},
      {"UTF-8 passes unchanged", kNoon, "settings read", "C:\\Gr\xC3\xBC\xC3\x9F\\Gyrandel.ini",
       "2026-03-07 12:05:09 settings read: C:\\Gr\xC3\xBC\xC3\x9F\\Gyrandel.ini\r\n"},

      {"details of 1 KiB stay whole", kNoon, "e", std::string(1024, 'x'),
       "2026-03-07 12:05:09 e: " + std::string(1024, 'x') + "\r\n"},
      {"longer details are cut at 1 KiB", kNoon, "e", std::string(300'000, 'x'),
       "2026-03-07 12:05:09 e: " + std::string(1024, 'x') + "...\r\n"},
      {"never inside a character", kNoon, "e", std::string(1023, 'x') + "\xC3\xA9" + "tail",
       "2026-03-07 12:05:09 e: " + std::string(1023, 'x') + "...\r\n"},
      {"a character that ends at the cut stays", kNoon, "e",
       std::string(1022, 'x') + "\xC3\xA9" + "tail",
       "2026-03-07 12:05:09 e: " + std::string(1022, 'x') + "\xC3\xA9...\r\n"},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(LogLine(c.time, c.event, c.details), c.line) << c.name;
  }
}

TEST(LogLine, AFieldLosesItsTabsAndLineBreaks) {
  EXPECT_EQ(LogField("Two\tcolumns\r\nand lines"), "Two columns  and lines");
  EXPECT_EQ(LogField("plain"), "plain");
}

class FileLogTest : public testing::Test {
 protected:
  // Every line is exactly this long: "2026-03-07 12:05:09 e: xxxx\r\n".
  static std::string Line(char fill) {
    return "2026-03-07 12:05:09 e: " + std::string(4, fill) + "\r\n";
  }
  void Write(char fill) { log.Record("e", std::string(4, fill)); }

  // The line written when the file is emptied instead of rolled over.
  static std::string EmptiedLine() {
    return LogLine(kNoon, "error",
                   "Gyrandel.log could not be renamed to Gyrandel.log.old and was emptied: "
                   "Access is denied.");
  }

  FakeLogStore store;
  // Room for exactly three lines.
  const std::uint64_t limit = 3 * Line('a').size();
  LocalTime now = kNoon;
  FileLog log{store, [this] { return now; }, limit};
};

TEST_F(FileLogTest, AppendsLinesAndCreatesTheFile) {
  Write('a');
  Write('b');
  EXPECT_EQ(store.file, Line('a') + Line('b'));
  EXPECT_FALSE(store.old.has_value());
}

TEST_F(FileLogTest, RollsOverBeforeALineThatWouldPassTheLimit) {
  Write('a');
  Write('b');
  Write('c');
  EXPECT_EQ(store.rollOvers, 0) << "three lines fill the file exactly";
  Write('d');
  EXPECT_EQ(store.old, Line('a') + Line('b') + Line('c'));
  EXPECT_EQ(store.file, Line('d'));
  // The next roll-over replaces the older file.
  Write('e');
  Write('f');
  Write('g');
  EXPECT_EQ(store.old, Line('d') + Line('e') + Line('f'));
  EXPECT_EQ(store.file, Line('g'));
  EXPECT_EQ(store.rollOvers, 2);
}

TEST_F(FileLogTest, AFileThatAlreadyPassedTheLimitRollsOverAtTheNextLine) {
  store.file = std::string(limit + 10, 'x');
  Write('a');
  EXPECT_EQ(store.old->size(), limit + 10);
  EXPECT_EQ(store.file, Line('a'));
}

TEST_F(FileLogTest, ALineLongerThanTheLimitGoesIntoAnEmptyFile) {
  store.file = "";
  log.Record("e", std::string(limit * 2, 'z'));
  EXPECT_EQ(store.rollOvers, 0);
  EXPECT_GT(store.file->size(), limit);
}

TEST_F(FileLogTest, AFailedWriteLosesOnlyItsLineAndTheNextOneTriesAgain) {
  Write('a');
  store.appendFails = true;
  EXPECT_NO_THROW(Write('b'));
  store.appendFails = false;
  Write('c');
  EXPECT_EQ(store.file, Line('a') + Line('c'));
}

// The old copy cannot be replaced (a folder of its name, or a viewer holds the file without
// letting it be renamed): the file is emptied instead, and says why.
TEST_F(FileLogTest, AFailedRollOverEmptiesTheFileWithOneErrorLine) {
  Write('a');
  Write('b');
  Write('c');
  store.rollOverFails = true;
  Write('d');
  EXPECT_EQ(store.file, EmptiedLine() + Line('d'));
  EXPECT_FALSE(store.old.has_value());
  // Once the rename works again, the roll-over is as before.
  store.rollOverFails = false;
  store.file = Line('a') + Line('b') + Line('c');
  Write('e');
  EXPECT_EQ(store.old, Line('a') + Line('b') + Line('c'));
  EXPECT_EQ(store.file, Line('e'));
}

TEST_F(FileLogTest, AFileThatCanBeNeitherRolledNorEmptiedTakesNoLinesUntilItCan) {
  Write('a');
  Write('b');
  Write('c');
  store.rollOverFails = true;
  store.emptyFails = true;
  Write('d');
  Write('e');
  EXPECT_EQ(store.file, Line('a') + Line('b') + Line('c'));
  store.emptyFails = false;
  Write('f');
  EXPECT_EQ(store.file, EmptiedLine() + Line('f'));
}

// The bound holds over a long run whose rename always fails, and a file grown far past it before
// (by an older version) is brought back at its next line.
TEST(FileLogBound, TheFileStaysWithinTheLimitWhenItCannotBeRolledOver) {
  FakeLogStore store;
  store.file = std::string(11'000'000, 'x');
  store.rollOverFails = true;
  const std::uint64_t limit = 4096;
  FileLog log{store, [] { return kNoon; }, limit};
  std::size_t longest = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string details = "line " + std::to_string(i) + std::string(i % 300, '-');
    longest = std::max(longest, LogLine(kNoon, "e", details).size());
    log.Record("e", details);
    ASSERT_LE(store.file->size(), limit + longest) << "after line " << i;
  }
  EXPECT_GT(store.empties, 10);
  EXPECT_FALSE(store.old.has_value());
}

// A full disk cuts a line short without its CR LF: the next line does not run on from it.
TEST_F(FileLogTest, AfterAFailedWriteTheNextLineBeginsOnALineOfItsOwn) {
  Write('a');
  store.appendFails = true;
  store.partOfAFailedAppend = 10;
  Write('b');
  Write('c');  // fails too, and cuts its own line after the first
  store.appendFails = false;
  Write('d');
  // The second failed write began on a new line too, and was cut in its turn.
  const std::string cut = Line('b').substr(0, 10) + ("\r\n" + Line('c')).substr(0, 10);
  EXPECT_EQ(store.file, Line('a') + cut + "\r\n" + Line('d'));
  // Written whole, the next line follows without a blank one.
  store.file = Line('d');
  Write('e');
  EXPECT_EQ(store.file, Line('d') + Line('e'));
}

TEST_F(FileLogTest, AFailedWriteThatLeftNothingAddsNoBlankLine) {
  Write('a');
  store.appendFails = true;
  Write('b');
  store.appendFails = false;
  Write('c');
  EXPECT_EQ(store.file, Line('a') + Line('c'));
}

TEST_F(FileLogTest, TheSameLineWithinAMinuteIsWrittenOnceWithACount) {
  FakeLogStore wide;
  FileLog log2{wide, [this] { return now; }};
  auto at = [](int minute, int second) { return LocalTime{2026, 3, 7, 12, minute, second}; };
  auto line = [](const LocalTime& t, const char* event, const char* details) {
    return LogLine(t, event, details);
  };
  now = at(0, 0);
  log2.Record("passed over", "not responding\tA");
  for (int s = 1; s <= 5; ++s) {
    now = at(0, s * 10);
    log2.Record("passed over", "not responding\tA");
  }
  // Other details make another line: the run ends with its count.
  now = at(0, 55);
  log2.Record("passed over", "not responding\tB");
  EXPECT_EQ(wide.file, line(at(0, 0), "passed over", "not responding\tA") +
                           line(at(0, 50), "passed over repeated", "5 times") +
                           line(at(0, 55), "passed over", "not responding\tB"));

  // A minute after the line was written, the same line is written again, after the count.
  wide.file.reset();
  now = at(1, 0);
  log2.Record("e", "x");
  now = at(1, 59);
  log2.Record("e", "x");
  now = at(2, 0);
  log2.Record("e", "x");
  now = at(2, 1);
  log2.Record("e", "x");
  now = at(2, 2);
  log2.Record("f", "");
  EXPECT_EQ(wide.file, line(at(1, 0), "e", "x") + line(at(1, 59), "e repeated", "1 time") +
                           line(at(2, 0), "e", "x") + line(at(2, 1), "e repeated", "1 time") +
                           line(at(2, 2), "f", ""));
}

TEST_F(FileLogTest, ARunOfRepeatsIsCountedAcrossMidnightAndEndsWhenTheClockGoesBack) {
  FakeLogStore wide;
  LocalTime clock{2026, 12, 31, 23, 59, 40};
  FileLog log2{wide, [&clock] { return clock; }};
  log2.Record("e", "");
  clock = {2027, 1, 1, 0, 0, 10};
  log2.Record("e", "");
  // Set back before the line was written: a new run, not a repeat of a line from "the future".
  clock = {2026, 12, 31, 23, 59, 30};
  log2.Record("e", "");
  EXPECT_EQ(wide.file, LogLine({2026, 12, 31, 23, 59, 40}, "e", "") +
                           LogLine({2027, 1, 1, 0, 0, 10}, "e repeated", "1 time") +
                           LogLine({2026, 12, 31, 23, 59, 30}, "e", ""));
}

TEST(FileLogRepeats, AnOpenRunIsCountedWhenTheLogCloses) {
  FakeLogStore store;
  {
    FileLog log{store, [] { return kNoon; }};
    log.Record("error", "same");
    log.Record("error", "same");
    log.Record("error", "same");
  }
  EXPECT_EQ(store.file,
            LogLine(kNoon, "error", "same") + LogLine(kNoon, "error repeated", "2 times"));
}

TEST_F(FileLogTest, ALineThatWasNotWrittenIsNotCountedAsARepeat) {
  store.appendFails = true;
  Write('a');
  store.appendFails = false;
  Write('a');
  EXPECT_EQ(store.file, Line('a'));
  Write('a');
  EXPECT_EQ(store.file, Line('a')) << "counted now";
}

TEST_F(FileLogTest, ASizeThatCannotBeReadDoesNotStopTheLine) {
  store.sizeFails = true;
  Write('a');
  EXPECT_EQ(store.file, Line('a'));
  EXPECT_EQ(store.rollOvers, 0);
}

TEST(FileLog, AClockThatThrowsLosesTheLineWithoutThrowing) {
  FakeLogStore store;
  FileLog log{store, []() -> LocalTime { throw std::runtime_error("no clock"); }};
  EXPECT_NO_THROW(log.Record("start", ""));
  EXPECT_FALSE(store.file.has_value());
}

}  // namespace
}  // namespace gyrandel
