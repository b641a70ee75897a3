// Prints gyrandel.exe's footprint beside the floor's (bench/floor, the least a program of its
// kind needs): file size, resident and private memory once the main window shows, and the time
// from process start to a visible main window; medians of 10 starts each. Figures, not a test.
// Memory is what Linux counts for the Wine process (its /proc entry, seen through drive Z:).
#include "tests/wine/program/e2e.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <tuple>

using namespace gyrandel::driver;

namespace {

constexpr int kRuns = 15;

struct Program {
  const char* name;
  std::string exe;
  const char* windowClass;
};

struct Sample {
  double startMs = -1;
  double residentKiB = -1;
  double privateKiB = -1;
};

std::uint64_t Ticks(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The Linux process whose command line names `exe`: Wine shows the Windows command line there.
std::string UnixProcFolder(const std::string& exe) {
  const std::string wanted = Lower(exe);
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  std::string result;
  do {
    if (!std::isdigit(static_cast<unsigned char>(found.cFileName[0]))) continue;
    const std::string folder = std::string("Z:\\proc\\") + found.cFileName;
    std::string line = ReadFile(folder + "\\cmdline");
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (Lower(line).find(wanted) != std::string::npos) {
      result = folder;
      break;
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return result;
}

// Rss and Private_Dirty of /proc/<pid>/smaps_rollup, in KiB.
std::pair<double, double> Memory(const std::string& procFolder) {
  double resident = -1, dirty = -1;
  for (const std::string& line : Lines(ReadFile(procFolder + "\\smaps_rollup"))) {
    long kib = 0;
    if (std::sscanf(line.c_str(), "Rss: %ld", &kib) == 1) resident = static_cast<double>(kib);
    if (std::sscanf(line.c_str(), "Private_Dirty: %ld", &kib) == 1) dirty = static_cast<double>(kib);
  }
  return {resident, dirty};
}

// One start of a fresh copy in its own folder: no settings file, nothing else running of it.
Sample Run(const Program& program) {
  Sample sample;
  const std::string folder = TempFolder("fp");
  const std::string exe = folder + "\\" + program.exe.substr(program.exe.find_last_of('\\') + 1);
  if (!CopyFileA(program.exe.c_str(), exe.c_str(), FALSE)) return sample;
  {
    Process process = Process::Start(exe, "", folder);
    FILETIME created{}, exited{}, kernel{}, user{};
    if (process.Pid() != 0 && GetProcessTimes(process.Handle(), &created, &exited, &kernel, &user)) {
      HWND main = nullptr;
      if (WaitFor([&] {
            main = FindTopLevel(process.Pid(), program.windowClass, nullptr, true);
            return main != nullptr;
          }, 30s)) {
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        sample.startMs = static_cast<double>(Ticks(now) - Ticks(created)) / 1e4;
        // Memory once start-up work has ended and the window has painted.
        WaitForInputIdle(process.Handle(), 5000);
        Pause(1000ms);
        const std::string proc = UnixProcFolder(exe);
        if (!proc.empty()) std::tie(sample.residentKiB, sample.privateKiB) = Memory(proc);
      }
    }
  }
  Pause(200ms);
  RemoveFolder(folder);
  return sample;
}

// The value a share q of the samples lies below; -1 when any sample failed.
double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  if (values.empty() || values.front() < 0) return -1;
  const double at = q * static_cast<double>(values.size() - 1);
  const size_t low = static_cast<size_t>(at);
  const size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

double Median(std::vector<double> values) { return Quantile(std::move(values), 0.5); }

struct Samples {
  std::vector<double> start, resident, dirty;
  void Add(const Sample& s) {
    start.push_back(s.startMs);
    resident.push_back(s.residentKiB);
    dirty.push_back(s.privateKiB);
  }
};

struct Figures {
  unsigned long bytes = 0;
  double startMs = -1, startLow = -1, startHigh = -1, residentKiB = -1, privateKiB = -1;
};

Figures Summary(const Program& program, const Samples& samples) {
  Figures f;
  WIN32_FILE_ATTRIBUTE_DATA file{};
  if (GetFileAttributesExA(program.exe.c_str(), GetFileExInfoStandard, &file)) f.bytes = file.nFileSizeLow;
  f.startMs = Median(samples.start);
  f.startLow = Quantile(samples.start, 0.25);
  f.startHigh = Quantile(samples.start, 0.75);
  f.residentKiB = Median(samples.resident);
  f.privateKiB = Median(samples.dirty);
  return f;
}

void Print(const char* name, const Figures& f) {
  std::printf("%-13s %9lu bytes  resident %6.1f MiB  private dirty %5.1f MiB  start %5.0f ms"
              "  (quartiles %.0f-%.0f)\n",
              name, f.bytes, f.residentKiB / 1024, f.privateKiB / 1024, f.startMs, f.startLow,
              f.startHigh);
}

}  // namespace

int main(int argc, char** argv) {
  if (auto code = RunHelperMode(argc, argv)) return *code;
  const Program gyrandel{"gyrandel.exe", PathFromEnvironment("GYRANDEL_EXE"), "TMainForm"};
  const Program floor{"floor.exe", PathFromEnvironment("GYRANDEL_FLOOR_EXE"), "GyrandelFloor"};
  if (gyrandel.exe.empty() || floor.exe.empty()) {
    std::printf("footprint: set GYRANDEL_EXE and GYRANDEL_FLOOR_EXE\n");
    return 2;
  }
  // The same few foreign windows for both lists.
  HelperWindows helpers({kAlpha, kBeta, kGamma});
  // Taken in turns, so that a machine that gets busier or quieter weighs on both alike.
  Samples gs, fs;
  for (int i = 0; i < kRuns; ++i) {
    gs.Add(Run(gyrandel));
    fs.Add(Run(floor));
  }
  const Figures g = Summary(gyrandel, gs);
  const Figures f = Summary(floor, fs);
  std::printf("medians of %d starts each, taken in turns, from process start to a visible main "
              "window:\n", kRuns);
  Print(gyrandel.name, g);
  Print(floor.name, f);
  std::printf("%-13s %9ld bytes  resident %+6.1f MiB  private dirty %+5.1f MiB  start %+5.0f ms\n",
              "difference", static_cast<long>(g.bytes) - static_cast<long>(f.bytes),
              (g.residentKiB - f.residentKiB) / 1024, (g.privateKiB - f.privateKiB) / 1024,
              g.startMs - f.startMs);
  return g.startMs < 0 || f.startMs < 0 || g.residentKiB < 0 || f.residentKiB < 0 ? 1 : 0;
}
