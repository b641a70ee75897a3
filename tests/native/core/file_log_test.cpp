#include <gtest/gtest.h>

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

  FakeLogStore store;
  // Room for exactly three lines.
  const std::uint64_t limit = 3 * Line('a').size();
  FileLog log{store, [] { return kNoon; }, limit};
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

TEST_F(FileLogTest, AFailedRollOverStillWritesTheLineAndTriesAgainNextTime) {
  Write('a');
  Write('b');
  Write('c');
  store.rollOverFails = true;
  Write('d');
  EXPECT_EQ(store.file, Line('a') + Line('b') + Line('c') + Line('d'));
  store.rollOverFails = false;
  Write('e');
  EXPECT_EQ(store.old, Line('a') + Line('b') + Line('c') + Line('d'));
  EXPECT_EQ(store.file, Line('e'));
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
