#include <gtest/gtest.h>

#include <string>

#include "core/program_names.h"
#include "tests/fakes/fake_processes.h"

namespace gyrandel {
namespace {

using fakes::FakeProcess;
using fakes::FakeProcesses;

TEST(FileNameOf, TakesWhatFollowsTheLastSeparator) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Editor\\EDIT.EXE", "EDIT.EXE"},
      {"Z:\\usr\\bin\\wine\\notepad.exe", "notepad.exe"},
      {"\\\\server\\share\\tools\\clock.exe", "clock.exe"},
      {"C:/mixed\\slashes/viewer.exe", "viewer.exe"},
      {"bare.exe", "bare.exe"},
      {"C:\\folder\\", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
}

TEST(ProgramNames, ReadsEachProcessOnce) {
  FakeProcesses processes;
  processes.processes[40] = {7, "C:\\Apps\\Chrome.exe", {}};
  processes.processes[41] = {7, "C:\\Windows\\notepad.exe", {}};
  ProgramNames names(processes);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(names.Of(40), "Chrome.exe");
    EXPECT_EQ(names.Of(41), "notepad.exe");
  }
  EXPECT_EQ(processes.pathReads, 2);
  EXPECT_EQ(names.PathReads(), 2u);
}

TEST(ProgramNames, AReusedProcessIdStartsAfresh) {
  FakeProcesses processes;
  processes.processes[40] = {100, "C:\\Apps\\first.exe", {}};
  ProgramNames names(processes);
  EXPECT_EQ(names.Of(40), "first.exe");
  // The first process ended and another one got its id.
  processes.processes[40] = {250, "C:\\Apps\\second.exe", {}};
  EXPECT_EQ(names.Of(40), "second.exe");
  EXPECT_EQ(names.Of(40), "second.exe");
  EXPECT_EQ(processes.pathReads, 2);
  EXPECT_EQ(names.Remembered(), 1u);
}

TEST(ProgramNames, AnUnreadableProcessHasNoName) {
  FakeProcesses processes;
  processes.processes[50] = {3, std::nullopt, {}};  // opened, but its path is not to be read
  ProgramNames names(processes);
  EXPECT_EQ(names.Of(0), "");   // no process: a destroyed window
  EXPECT_EQ(names.Of(49), "");  // ended, or not ours to open
  EXPECT_EQ(names.Of(50), "");
  EXPECT_EQ(names.Of(50), "");
  // The path of 50 was asked once; 0 and 49 never got that far.
  EXPECT_EQ(processes.pathReads, 1);
  // A process that could not be opened is asked again: it may be readable later, and nothing
  // stands for it in the cache.
  processes.processes[49] = {4, "C:\\late.exe", {}};
  EXPECT_EQ(names.Of(49), "late.exe");
}

TEST(ProgramNames, StaysWithinItsBoundDroppingTheOldestFirst) {
  FakeProcesses processes;
  for (std::uint32_t id = 1; id <= 5; ++id)
    processes.processes[id] = {1, "C:\\p" + std::to_string(id) + ".exe", {}};
  ProgramNames names(processes, 3);
  for (std::uint32_t id = 1; id <= 5; ++id)
    EXPECT_EQ(names.Of(id), "p" + std::to_string(id) + ".exe");
  EXPECT_EQ(names.Remembered(), 3u);
  EXPECT_EQ(processes.pathReads, 5);
  // 3, 4 and 5 are still remembered; 1 was dropped and is read again, with the right answer.
  EXPECT_EQ(names.Of(5), "p5.exe");
  EXPECT_EQ(names.Of(3), "p3.exe");
  EXPECT_EQ(processes.pathReads, 5);
  EXPECT_EQ(names.Of(1), "p1.exe");
  EXPECT_EQ(processes.pathReads, 6);
  EXPECT_EQ(names.Remembered(), 3u);
}

}  // namespace
}  // namespace gyrandel
