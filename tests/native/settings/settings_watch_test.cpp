#include "settings/settings_watch.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace gyrandel {
namespace {

constexpr FileStamp kA{100, 40};
constexpr FileStamp kB{200, 41};
constexpr FileStamp kBLonger{200, 60};
constexpr FileStamp kBLater{210, 41};

using Next = SettingsWatch::Next;

// One event of a watcher's life and what the watch must answer to it.
struct Step {
  enum class Kind { Check, ReadOk, ReadFails, Save } kind;
  FileCheck::Kind found = FileCheck::Kind::Found;
  FileStamp stamp{};
  Next next = Next::Wait;  // for Check
  bool yes = false;        // for ReadOk: applied; for ReadFails: reported
};

Step Found(FileStamp stamp, Next next) {
  return {Step::Kind::Check, FileCheck::Kind::Found, stamp, next};
}
Step Missing() { return {Step::Kind::Check, FileCheck::Kind::Missing, {}, Next::Wait}; }
Step Away(Next next) { return {Step::Kind::Check, FileCheck::Kind::Unreadable, {}, next}; }
Step ReadOk(FileStamp stamp, bool applied) { return {Step::Kind::ReadOk, {}, stamp, {}, applied}; }
Step ReadFails(bool reported) { return {Step::Kind::ReadFails, {}, {}, {}, reported}; }
Step Save(FileStamp stamp) { return {Step::Kind::Save, {}, stamp}; }

struct Story {
  const char* name;
  std::optional<FileStamp> applied;
  std::vector<Step> steps;
};

TEST(SettingsWatch, ReadsAChangeOnlyOnceItIsStableAndNotItsOwn) {
  const Story stories[] = {
      {"unchanged", kA, {Found(kA, Next::Wait), Found(kA, Next::Wait), Found(kA, Next::Wait)}},
      {"changed: read at the second check that sees it, then quiet",
       kA,
       {Found(kB, Next::Wait), Found(kB, Next::Read), ReadOk(kB, true), Found(kB, Next::Wait),
        Found(kB, Next::Wait)}},
      {"changed back to the applied file before it was stable",
       kA,
       {Found(kB, Next::Wait), Found(kA, Next::Wait), Found(kA, Next::Wait)}},
      {"own save",
       kA,
       {Save(kB), Found(kB, Next::Wait), Found(kB, Next::Wait), Found(kB, Next::Wait)}},
      {"own save while a change waited to settle",
       kA,
       {Found(kB, Next::Wait), Save(kBLater), Found(kBLater, Next::Wait),
        Found(kBLater, Next::Wait)}},
      {"own save while the change was being read",
       kA,
       {Found(kB, Next::Wait), Found(kB, Next::Read), Save(kBLater), ReadOk(kBLater, false),
        Found(kBLater, Next::Wait)}},
      {"a growing file waits until its size stays",
       kA,
       {Found(kB, Next::Wait), Found(kBLonger, Next::Wait), Found(kBLonger, Next::Read),
        ReadOk(kBLonger, true)}},
      {"a file written again waits until its time stays",
       kA,
       {Found(kB, Next::Wait), Found(kBLater, Next::Wait), Found(kBLater, Next::Read),
        ReadOk(kBLater, true)}},
      {"a file that changed between the checks and the read is not applied",
       kA,
       {Found(kB, Next::Wait), Found(kB, Next::Read), ReadOk(kBLater, false),
        Found(kBLater, Next::Read), ReadOk(kBLater, true)}},
      {"a file gone away for a check starts counting again",
       kA,
       {Found(kB, Next::Wait), Away(Next::Report), Found(kB, Next::Wait), Found(kB, Next::Read)}},
      {"unreadable keeps the last good: tried at every check, reported once",
       kA,
       {Found(kB, Next::Wait), Found(kB, Next::Read), ReadFails(true), Found(kB, Next::Read),
        ReadFails(false), Found(kB, Next::Read), ReadOk(kB, true), Found(kB, Next::Wait)}},
      {"a share away is reported once per outage",
       kA,
       {Away(Next::Report), Away(Next::Wait), Away(Next::Wait), Found(kA, Next::Wait),
        Away(Next::Report)}},
      {"a missing file is no change and no fault",
       kA,
       {Missing(), Missing(), Found(kA, Next::Wait)}},
      {"late first read: started with the defaults, read once reachable",
       std::nullopt,
       {Away(Next::Report), Away(Next::Wait), Found(kA, Next::Wait), Found(kA, Next::Read),
        ReadOk(kA, true), Found(kA, Next::Wait)}},
      {"a file created after a start without one is read",
       std::nullopt,
       {Missing(), Found(kA, Next::Wait), Found(kA, Next::Read), ReadOk(kA, true)}},
  };
  for (const Story& story : stories) {
    SCOPED_TRACE(story.name);
    SettingsWatch watch(story.applied);
    int index = 0;
    for (const Step& step : story.steps) {
      SCOPED_TRACE("step " + std::to_string(index++));
      switch (step.kind) {
        case Step::Kind::Check:
          EXPECT_EQ(watch.Checked({step.found, step.stamp}), step.next);
          break;
        case Step::Kind::ReadOk:
          EXPECT_EQ(watch.ReadSucceeded(step.stamp), step.yes);
          break;
        case Step::Kind::ReadFails:
          EXPECT_EQ(watch.ReadFailed(), step.yes);
          break;
        case Step::Kind::Save:
          watch.Saved(step.stamp);
          break;
      }
    }
  }
}

}  // namespace
}  // namespace gyrandel
