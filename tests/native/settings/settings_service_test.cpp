// The settings service's decisions against a scripted file system: the start-up read and its
// retries, saves and the check after them, the watcher's checks (a half-written file, a file
// over the bound), and the window's side (stale news, a reload held while a dialog is open, the
// replace question).
#include "settings/settings_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace gyrandel {
namespace {

using Kind = SettingsResult::Kind;
using Do = SettingsSession::Do;

// A file system of one folder of files, each with a stamp; every call is recorded, and a file
// may be marked busy (another program writes it) or unreachable.
class FakeFiles final : public SettingsFiles {
 public:
  struct File {
    std::string bytes;
    std::uint64_t time = 1;
    bool busy = false;
  };
  std::map<std::string, File> files;
  bool unreachable = false;
  unsigned long writeError = 0;
  // Writes that fail first as the file is held (32), before writeError applies.
  unsigned heldWrites = 0;
  std::vector<std::string> calls;
  unsigned paused = 0;
  bool stopWhilePausing = false;

  void Put(const std::string& path, const std::string& bytes) {
    File& file = files[path];
    file.bytes = bytes;
    ++file.time;
  }

  SettingsLocation Locate(const std::string& givenPath) override {
    calls.push_back("locate");
    return {givenPath, givenPath, false};
  }
  SettingsFileRead ReadOnce(const std::string& path) override {
    calls.push_back("read");
    SettingsFileRead read;
    const auto found = files.find(path);
    if (unreachable) {
      read.outcome = SettingsReadOutcome::Unreadable;
      read.failure = SettingsReadFailure::Other;
      read.lastError = 53;
    } else if (found == files.end()) {
      read.outcome = SettingsReadOutcome::Missing;
      read.failure = SettingsReadFailure::NotFound;
      read.lastError = 2;
    } else if (found->second.busy) {
      read.outcome = SettingsReadOutcome::Unreadable;
      read.failure = SettingsReadFailure::Busy;
      read.lastError = 32;
    } else if (found->second.bytes.size() > kMaxSettingsFileBytes) {
      read.outcome = SettingsReadOutcome::Unreadable;
      read.failure = SettingsReadFailure::Other;
      read.lastError = 223;
    } else {
      read.outcome = SettingsReadOutcome::Read;
      read.text = found->second.bytes;
      read.stamp = {found->second.time, found->second.bytes.size()};
    }
    return read;
  }
  FileCheck Check(const std::string& path, unsigned long& lastError) override {
    calls.push_back("check");
    if (unreachable) {
      lastError = 53;
      return {FileCheck::Kind::Unreadable, {}};
    }
    const auto found = files.find(path);
    if (found == files.end()) return {FileCheck::Kind::Missing, {}};
    return {FileCheck::Kind::Found, {found->second.time, found->second.bytes.size()}};
  }
  bool Write(const std::string& path, const std::string& bytes, bool,
             unsigned long& lastError) override {
    calls.push_back("write");
    if (heldWrites > 0) {
      --heldWrites;
      lastError = 32;
      return false;
    }
    if (writeError != 0) {
      lastError = writeError;
      return false;
    }
    Put(path, bytes);
    return true;
  }
  bool HeldByAnother(unsigned long lastError) const override { return lastError == 32; }
  bool Pause(unsigned) override {
    ++paused;
    return !stopWhilePausing;
  }
};

constexpr char kPath[] = "C:\\Displays\\Gyrandel.ini";

TEST(SettingsJobs, StartReadsTheFileWhereItLives) {
  FakeFiles files;
  files.Put(kPath, "seconds=7\r\n");
  SettingsJobs jobs(files);
  const SettingsResult started = jobs.Start(kPath);
  EXPECT_EQ(started.kind, Kind::Started);
  EXPECT_EQ(started.outcome, SettingsReadOutcome::Read);
  EXPECT_EQ(started.text, "seconds=7\r\n");
  EXPECT_EQ(started.location.savePath, kPath);
  EXPECT_EQ(files.calls, (std::vector<std::string>{"locate", "read"}));
}

TEST(SettingsJobs, StartTriesAHeldFileForAboutASecondThenGivesUp) {
  FakeFiles files;
  files.Put(kPath, "seconds=7\r\n");
  files.files[kPath].busy = true;
  SettingsJobs jobs(files);
  const SettingsResult started = jobs.Start(kPath);
  EXPECT_EQ(started.outcome, SettingsReadOutcome::Unreadable);
  EXPECT_EQ(started.lastError, 32u);
  EXPECT_EQ(files.paused, static_cast<unsigned>(kSettingsReadAttempts - 1));
}

TEST(SettingsJobs, AStopDuringTheRetriesEndsThemAsUnreadable) {
  FakeFiles files;
  files.Put(kPath, "seconds=7\r\n");
  files.files[kPath].busy = true;
  files.stopWhilePausing = true;
  SettingsJobs jobs(files);
  EXPECT_EQ(jobs.Start(kPath).outcome, SettingsReadOutcome::Unreadable);
  EXPECT_EQ(files.paused, 1u);
}

TEST(SettingsJobs, AFileOverTheBoundIsUnreadableAtStart) {
  FakeFiles files;
  files.Put(kPath, std::string(kMaxSettingsFileBytes + 1, 'x'));
  SettingsJobs jobs(files);
  const SettingsResult started = jobs.Start(kPath);
  EXPECT_EQ(started.outcome, SettingsReadOutcome::Unreadable);
  EXPECT_TRUE(started.text.empty());
  SettingsSession session;
  EXPECT_EQ(session.Took(started, false), Do::KeepDefaults);
  EXPECT_TRUE(session.MustAsk()) << "the defaults would replace the file without a question";
}

// Runs checks until one brings news, at most `checks` of them.
std::optional<SettingsResult> CheckUpTo(SettingsJobs& jobs, int checks) {
  for (int i = 0; i < checks; ++i)
    if (std::optional<SettingsResult> news = jobs.Check()) return news;
  return std::nullopt;
}

TEST(SettingsJobs, AChangeIsReadOnceItHasSettledAndNotForTheOwnSave) {
  FakeFiles files;
  files.Put(kPath, "seconds=7\r\n");
  SettingsJobs jobs(files);
  jobs.Start(kPath);
  EXPECT_FALSE(CheckUpTo(jobs, 3));
  files.Put(kPath, "seconds=2\r\n");
  EXPECT_FALSE(jobs.Check()) << "read at the first check that saw the change";
  const std::optional<SettingsResult> news = jobs.Check();
  ASSERT_TRUE(news);
  EXPECT_EQ(news->kind, Kind::Changed);
  EXPECT_EQ(news->text, "seconds=2\r\n");
  EXPECT_EQ(news->save, 0u);

  const SettingsResult saved = jobs.Save(1, "seconds=5\r\n", false);
  EXPECT_EQ(saved.kind, Kind::Saved);
  EXPECT_EQ(saved.save, 1u);
  EXPECT_EQ(files.files[kPath].bytes, "seconds=5\r\n");
  EXPECT_FALSE(CheckUpTo(jobs, 4)) << "the own save was read back";
  files.Put(kPath, "seconds=3\r\n");
  const std::optional<SettingsResult> after = CheckUpTo(jobs, 3);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->save, 1u) << "news after the save must count as current";
}

TEST(SettingsJobs, AFileEndingInTheMiddleOfALineIsNotHandedOverUntilItIsWhole) {
  const std::string whole =
      "seconds=1\r\nclassnames=1\r\nclassname0=TApplication,X\r\nexcludeminimized=no\r\n";
  FakeFiles files;
  files.Put(kPath, "seconds=7\r\n");
  SettingsJobs jobs(files);
  jobs.Start(kPath);
  files.Put(kPath, whole.substr(0, 40));
  EXPECT_FALSE(CheckUpTo(jobs, 5)) << "a half-written file was handed over";
  files.Put(kPath, whole);
  const std::optional<SettingsResult> news = CheckUpTo(jobs, 3);
  ASSERT_TRUE(news);
  EXPECT_EQ(news->text, whole);
}

TEST(SettingsJobs, AFileOverTheBoundIsReportedAndNeverHandedOver) {
  FakeFiles files;
  files.Put(kPath, "seconds=7\r\n");
  SettingsJobs jobs(files);
  jobs.Start(kPath);
  files.Put(kPath, std::string(kMaxSettingsFileBytes + 10, '\n'));
  const std::optional<SettingsResult> news = CheckUpTo(jobs, 3);
  ASSERT_TRUE(news);
  EXPECT_EQ(news->kind, Kind::Unreadable);
  EXPECT_EQ(news->lastError, 223u);
  EXPECT_FALSE(CheckUpTo(jobs, 5)) << "reported again";
}

TEST(SettingsJobs, AFailedSaveChangesNothing) {
  FakeFiles files;
  files.Put(kPath, "seconds=7\r\n");
  SettingsJobs jobs(files);
  jobs.Start(kPath);
  files.writeError = 5;
  const SettingsResult failed = jobs.Save(1, "seconds=5\r\n", true);
  EXPECT_EQ(failed.kind, Kind::SaveFailed);
  EXPECT_EQ(failed.lastError, 5u);
  EXPECT_TRUE(failed.quiet);
  EXPECT_EQ(failed.path, kPath);
  EXPECT_EQ(files.files[kPath].bytes, "seconds=7\r\n");
  EXPECT_EQ(files.paused, 0u) << "only a held file is tried again";
}

// A virus scanner or a backup that holds the file for a moment does not lose a save; one that
// keeps holding it fails the save after about a second, as a held read does at start-up.
TEST(SettingsJobs, ASaveToAHeldFileIsTriedAgainForAboutASecond) {
  const struct {
    const char* what;
    unsigned heldWrites;
    bool stopWhilePausing;
    Kind kind;
    unsigned writes;
    const char* bytes;
  } cases[] = {
      {"held twice", 2, false, Kind::Saved, 3, "seconds=5\r\n"},
      {"held throughout", 1000, false, Kind::SaveFailed, kSettingsReadAttempts, "seconds=7\r\n"},
      {"stopped while waiting", 1000, true, Kind::SaveFailed, 1, "seconds=7\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFiles files;
    files.Put(kPath, "seconds=7\r\n");
    SettingsJobs jobs(files);
    jobs.Start(kPath);
    files.calls.clear();
    files.heldWrites = c.heldWrites;
    files.stopWhilePausing = c.stopWhilePausing;
    const SettingsResult saved = jobs.Save(1, "seconds=5\r\n", false);
    EXPECT_EQ(saved.kind, c.kind);
    if (c.kind == Kind::SaveFailed) {
      EXPECT_EQ(saved.lastError, 32u);
    }
    EXPECT_EQ(static_cast<unsigned>(std::count(files.calls.begin(), files.calls.end(), "write")),
              c.writes);
    EXPECT_EQ(files.files[kPath].bytes, c.bytes);
  }
}

TEST(SettingsJobs, ASaveToANewPlaceIsWatchedThere) {
  FakeFiles files;
  // Where Save writes differs from the file read (a program folder closed to the user).
  struct Moved final : SettingsFiles {
    FakeFiles& inner;
    explicit Moved(FakeFiles& inner) : inner(inner) {}
    SettingsLocation Locate(const std::string&) override { return {"A.ini", "B.ini", true}; }
    SettingsFileRead ReadOnce(const std::string& p) override { return inner.ReadOnce(p); }
    FileCheck Check(const std::string& p, unsigned long& e) override { return inner.Check(p, e); }
    bool Write(const std::string& p, const std::string& b, bool c, unsigned long& e) override {
      return inner.Write(p, b, c, e);
    }
    bool HeldByAnother(unsigned long e) const override { return inner.HeldByAnother(e); }
    bool Pause(unsigned ms) override { return inner.Pause(ms); }
  } moved(files);
  SettingsJobs movedJobs(moved);
  EXPECT_EQ(movedJobs.Start("").outcome, SettingsReadOutcome::Missing);
  const SettingsResult saved = movedJobs.Save(1, "seconds=5\r\n", false);
  EXPECT_EQ(saved.location.readPath, "B.ini");
  EXPECT_EQ(saved.path, "B.ini");
  EXPECT_FALSE(CheckUpTo(movedJobs, 3)) << "the own save was read back from its new place";
  files.Put("B.ini", "seconds=9\r\n");
  const std::optional<SettingsResult> news = CheckUpTo(movedJobs, 3);
  ASSERT_TRUE(news);
  EXPECT_EQ(news->path, "B.ini");
}

SettingsResult Started(SettingsReadOutcome outcome, std::string text = {}) {
  SettingsResult result;
  result.kind = Kind::Started;
  result.outcome = outcome;
  result.text = std::move(text);
  result.location = {kPath, kPath, false};
  return result;
}

SettingsResult Changed(std::string text, std::uint32_t saves) {
  SettingsResult result;
  result.kind = Kind::Changed;
  result.text = std::move(text);
  result.save = saves;
  return result;
}

TEST(SettingsSession, ReadingUntilTheStartUpReadIsTakenAndTheQuestionFollowsIt) {
  struct Case {
    SettingsReadOutcome outcome;
    Do expected;
    bool asks;
  };
  for (const Case& c : {Case{SettingsReadOutcome::Read, Do::ApplyFile, false},
                        Case{SettingsReadOutcome::Missing, Do::KeepDefaults, false},
                        Case{SettingsReadOutcome::Unreadable, Do::KeepDefaults, true}}) {
    SettingsSession session;
    EXPECT_TRUE(session.Reading());
    EXPECT_EQ(session.Took(Started(c.outcome, "seconds=7\r\n"), false), c.expected);
    EXPECT_FALSE(session.Reading());
    EXPECT_EQ(session.MustAsk(), c.asks);
    EXPECT_EQ(session.Location().savePath, kPath);
  }
}

TEST(SettingsSession, NewsReadBeforeASaveIsStale) {
  SettingsSession session;
  session.Took(Started(SettingsReadOutcome::Read), false);
  EXPECT_EQ(session.Took(Changed("a", 0), false), Do::ApplyFile);
  const std::uint32_t save = session.SaveAsked();
  EXPECT_EQ(session.Took(Changed("b", 0), false), Do::Nothing) << "read before the save";
  SettingsResult saved;
  saved.kind = Kind::Saved;
  saved.save = save;
  EXPECT_EQ(session.Took(saved, false), Do::Saved);
  EXPECT_EQ(session.Took(Changed("c", save), false), Do::ApplyFile);
}

TEST(SettingsSession, AReloadWhileADialogIsOpenIsHeldAndOnlyTheNewestKept) {
  SettingsSession session;
  session.Took(Started(SettingsReadOutcome::Read), false);
  EXPECT_EQ(session.Took(Changed("first", 0), true), Do::Hold);
  EXPECT_EQ(session.Took(Changed("second", 0), true), Do::Hold);
  const std::optional<SettingsResult> held = session.TakeHeld();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->text, "second");
  EXPECT_EQ(session.Took(*held, false), Do::ApplyFile);
  EXPECT_FALSE(session.TakeHeld());
}

TEST(SettingsSession, AStartUpReadHeldByADialogTakesTheNewerTextAndEndsTheQuestion) {
  SettingsSession session;
  EXPECT_EQ(session.Took(Started(SettingsReadOutcome::Unreadable), true), Do::Hold);
  EXPECT_TRUE(session.Reading());
  EXPECT_EQ(session.Took(Changed("seconds=2\r\n", 0), true), Do::Hold);
  const std::optional<SettingsResult> held = session.TakeHeld();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->kind, Kind::Started);
  EXPECT_EQ(session.Took(*held, false), Do::ApplyFile);
  EXPECT_EQ(held->text, "seconds=2\r\n");
  EXPECT_FALSE(session.MustAsk());
}

TEST(SettingsSession, ASaveEndsTheQuestionAndAFailedOneKeepsIt) {
  SettingsSession session;
  session.Took(Started(SettingsReadOutcome::Unreadable), false);
  SettingsResult failed;
  failed.kind = Kind::SaveFailed;
  failed.save = session.SaveAsked();
  EXPECT_EQ(session.Took(failed, false), Do::SaveFailed);
  EXPECT_TRUE(session.MustAsk());
  SettingsResult saved;
  saved.kind = Kind::Saved;
  saved.save = session.SaveAsked();
  saved.location = {"B.ini", "B.ini", false};
  EXPECT_EQ(session.Took(saved, false), Do::Saved);
  EXPECT_FALSE(session.MustAsk());
  EXPECT_EQ(session.Location().readPath, "B.ini");
}

}  // namespace
}  // namespace gyrandel
