// Prints gyrandel.exe's size and its working set while it rotates: a figure, not a test.
#include "tests/wine/program/e2e.h"

#include <psapi.h>

#include <cstdio>

using namespace gyrandel::driver;

int main(int argc, char** argv) {
  if (auto code = RunHelperMode(argc, argv)) return *code;
  HelperWindows helpers({kAlpha, kBeta, kGamma});
  Gyrandel g;
  if (g.Main() == nullptr || !g.WaitListed(helpers.Windows())) {
    std::printf("working set: the program did not start\n");
    return 1;
  }
  g.CheckOnly(helpers.Windows());
  SetText(g.SecondsEdit(), "1");
  Click(g.Button("&Begin Rotation"));
  int switches = 0;
  WatchForeground(6000ms, [&](const auto& seen) {
    switches = static_cast<int>(seen.size()) - 1;
    return false;
  });
  WIN32_FILE_ATTRIBUTE_DATA file{};
  GetFileAttributesExA(g.ExePath().c_str(), GetFileExInfoStandard, &file);
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(g.Proc().Handle(), &memory, sizeof memory);
  std::printf("gyrandel.exe: %lu bytes\n", file.nFileSizeLow);
  std::printf("while rotating (%d foreground switches in 6 s): working set %lu KiB, peak %lu KiB, "
              "private %lu KiB\n",
              switches, static_cast<unsigned long>(memory.WorkingSetSize / 1024),
              static_cast<unsigned long>(memory.PeakWorkingSetSize / 1024),
              static_cast<unsigned long>(memory.PagefileUsage / 1024));
  return 0;
}
