#pragma once
// Windows that cannot be shown: after the rotation brings a window forward, a check a moment later
// tells whether it really is in front; a window that is not gets one more try, then is reported as
// refused. A window of a program with higher rights than ours is tried like any other and reported
// once. Each report is written when its state starts and when it ends, never once per tick.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/process_queries.h"
#include "core/window_system.h"

namespace gyrandel {

// How long after a window is brought forward the foreground is checked; the same again after
// the second try. Activation across processes lands asynchronously.
inline constexpr unsigned kShowCheckDelayMs = 300;

// The tray tip holds 64 characters with its terminating NUL (the first version of the record).
inline constexpr std::size_t kTrayTipChars = 63;

enum class ShowProblem { HigherRights, Refused };

struct ShowReport {
  ShowProblem problem = ShowProblem::Refused;
  bool started = true;  // false: the state ended
  WindowHandle window = 0;
  std::string caption;  // as the window list shows it
  std::string program;  // executable file name; empty when unknown
  friend bool operator==(const ShowReport&, const ShowReport&) = default;
};

// "higher rights" / "refused"
const char* ShowProblemText(ShowProblem problem);

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void Write(const ShowReport& report) = 0;
};

// The last reports, in memory, until a log takes them.
class RecentReports final : public ReportSink {
 public:
  static constexpr std::size_t kKept = 64;
  void Write(const ShowReport& report) override;
  const std::deque<ShowReport>& Reports() const { return reports_; }

 private:
  std::deque<ShowReport> reports_;
};

// "Gyrandel - <caption> did not come to the front", the caption cut so that the whole fits
// kTrayTipChars.
std::string RefusedTrayTip(const std::string& caption);

class ShowWatch {
 public:
  // processes may be null: then nobody's rights are compared.
  ShowWatch(WindowSystem& system, ProcessQueries* processes, ReportSink& sink);

  // A tick brought `window` forward. Answers true: call Check in kShowCheckDelayMs.
  bool WindowShown(WindowHandle window, const std::string& caption, const std::string& program);
  // The check of the window last shown. Answers true: check again in kShowCheckDelayMs (the
  // window got its second try).
  bool Check();
  // The foreground changes on purpose (the main window comes back, the tick showed no window): a
  // pending check would take that for a refusal.
  void Cancel();
  // After each refresh: the states of windows that are no longer listed end.
  void KeepOnly(const std::function<bool(WindowHandle)>& listed);

  // The tray icon's tip: the last refusal until a window comes forward again.
  const std::string& TrayTip() const { return tip_; }

  // A check found the window shown in front: it has come forward.
  std::function<void(WindowHandle)> onInFront;

 private:
  enum class Phase { Idle, FirstCheck, SecondCheck };
  struct Shown {
    WindowHandle window = 0;
    std::uint32_t processId = 0;
    std::string caption;
    std::string program;
  };

  void Write(ShowProblem problem, bool started, const Shown& window);

  WindowSystem& system_;
  ProcessQueries* processes_;
  ReportSink& sink_;
  Phase phase_ = Phase::Idle;
  Shown shown_;
  std::map<WindowHandle, Shown> refused_;
  std::map<WindowHandle, Shown> higherRights_;
  std::string tip_;
};

}  // namespace gyrandel
