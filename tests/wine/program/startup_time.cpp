// Prints how long gyrandel.exe takes from its process start until the main window shows a filled
// window list, with the default settings and with 4096 excluded classes (the bound): a figure,
// not a test.
#include "tests/wine/program/e2e.h"

#include <commctrl.h>

#include <cstdio>

using namespace gyrandel::driver;

namespace {

std::uint64_t Ticks(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// Entries that hold none of the helpers' classes: every window is checked against all of them.
std::string ManyClasses(int count) {
  std::string settings = "classnames=" + std::to_string(count) + "\r\n";
  for (int i = 0; i < count; ++i)
    settings += "classname" + std::to_string(i) + "=TExcludedClass" + std::to_string(i) + ",X\r\n";
  return settings + "excludeminimized=yes\r\nseconds=4\r\n";
}

// Seconds from the process's creation to a visible main window whose list holds every helper;
// negative when that does not happen within 30 s.
double StartSeconds(const HelperWindows& helpers, const std::optional<std::string>& settings) {
  LaunchOptions options;
  options.settings = settings;
  options.waitForMainWindow = false;
  Gyrandel g(options);
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(g.Proc().Handle(), &created, &exited, &kernel, &user)) return -1;
  const auto deadline = Clock::now() + 30s;
  HWND list = nullptr;
  while (Clock::now() < deadline) {
    HWND main = FindTopLevel(g.Pid(), "TMainForm", nullptr, false);
    if (main != nullptr && list == nullptr) {
      const auto lists = Descendants(main, "SysListView32");
      if (!lists.empty()) list = lists[0];
    }
    DWORD_PTR rows = 0;
    if (list != nullptr && IsWindowVisible(main) &&
        SendMessageTimeoutA(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 1000, &rows) &&
        rows >= helpers.Windows().size()) {
      FILETIME now{};
      GetSystemTimeAsFileTime(&now);
      return static_cast<double>(Ticks(now) - Ticks(created)) / 1e7;
    }
    Sleep(1);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto code = RunHelperMode(argc, argv)) return *code;
  HelperWindows helpers({kAlpha, kBeta, kGamma});
  for (const auto& [name, settings] :
       {std::pair<const char*, std::optional<std::string>>{"the default settings", std::nullopt},
        {"4096 excluded classes", ManyClasses(4096)}}) {
    const double seconds = StartSeconds(helpers, settings);
    if (seconds < 0) {
      std::printf("start-up with %s: the main window did not show a filled list\n", name);
      return 1;
    }
    std::printf("start-up with %s: %.3f s from process start to a filled window list\n", name,
                seconds);
  }
  return 0;
}
