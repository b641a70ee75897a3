#pragma once
// How the rotation's windows fare, in one record: a window passed over or refused is in trouble
// from the tick that finds it so until it comes forward again. After a tick brings a window
// forward, a check a moment later tells whether it really is in front; a window that is not gets
// one more try, then is refused. A window of a program with higher rights than ours is tried like
// any other and reported once. Each state is written when it starts and when it ends, never once
// per tick: a week beside a hung window leaves a few log lines, not one per turn.
//
// Log details are tab-separated: the reason (for "passed over"), the handle, the program, the
// class and the caption. The handle is written as the system shows it, eight hex digits.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/event_log.h"
#include "core/process_queries.h"
#include "core/rotation_step.h"
#include "core/text_codec.h"
#include "core/window_system.h"

namespace gyrandel {

// How long after a window is brought forward the foreground is checked; the same again after
// the second try. Activation across processes lands asynchronously.
inline constexpr unsigned kShowCheckDelayMs = 300;

// The tray tip holds 64 characters with its terminating NUL (the first version of the record).
inline constexpr std::size_t kTrayTipChars = 63;

// A window as the list shows it, and its program.
struct TroubleWindow {
  WindowHandle handle = 0;
  std::string program;  // executable file name, UTF-8; empty when unknown
  std::string windowClass;
  std::string caption;
};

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

// The last reports, in memory.
class RecentReports final {
 public:
  static constexpr std::size_t kKept = 64;
  void Write(const ShowReport& report);
  const std::deque<ShowReport>& Reports() const { return reports_; }

 private:
  std::deque<ShowReport> reports_;
};

// "Gyrandel - <caption> did not come to the front", the caption cut so that the whole fits
// kTrayTipChars.
std::string RefusedTrayTip(const std::string& caption);

// "0x0001002A"
std::string LogHandleText(WindowHandle window);

class WindowHealth {
 public:
  // The window as the list shows it now.
  using Describe = std::function<TroubleWindow(WindowHandle)>;

  // processes may be null: then nobody's rights are compared. log answers null while the log is
  // off: the states are still followed. logTexts turns the list's class and caption into the
  // log's UTF-8; null when they are UTF-8 already. Both must outlive this object.
  WindowHealth(WindowSystem& system, ProcessQueries* processes, std::function<EventLog*()> log,
               Describe describe, const TextCodec* logTexts = nullptr);

  // What a tick did: the windows it passed over are in trouble, and so are higher rights in
  // front. A window it brought forward is told with WindowShown.
  void StepDone(const StepOutcome& outcome);
  // A tick brought `window` forward. Answers true: call Check in kShowCheckDelayMs. Without a
  // second try (the tick used the remedy already), a window not in front is refused at once.
  bool WindowShown(WindowHandle window, bool secondTry = true);
  // The check of the window last shown. Answers true: check again in kShowCheckDelayMs (the
  // window got its second try).
  bool Check();
  // The foreground changes on purpose (the main window comes back, the tick showed no window): a
  // pending check would take that for a refusal.
  void Cancel();
  // After each refresh: windows no longer listed are forgotten; their reported states end.
  void KeepOnly(const std::function<bool(WindowHandle)>& listed);

  // The tray icon's tip: the last refusal until a window comes forward again.
  const std::string& TrayTip() const { return tip_; }
  const RecentReports& Reports() const { return reports_; }

 private:
  enum class Trouble { None, NotResponding, Refused };
  enum class Phase { Idle, FirstCheck, SecondCheck };
  struct Entry {
    TroubleWindow window;  // as when its trouble started: a hung window's caption may go stale
    Trouble trouble = Trouble::None;
    // Reported, as it was then: refused until it comes forward, higher rights as long as it lasts.
    std::optional<TroubleWindow> refused;
    std::optional<TroubleWindow> higherRights;
    bool Empty() const { return trouble == Trouble::None && !refused && !higherRights; }
  };
  struct Shown {
    TroubleWindow window;
    std::uint32_t processId = 0;
    bool secondTry = true;
  };

  void SetTrouble(const TroubleWindow& window, Trouble trouble);
  void HigherRights(const TroubleWindow& window);
  void CameForward(WindowHandle window);
  void ForgetIfEmpty(WindowHandle window);
  void Refused();
  void Report(ShowProblem problem, bool started, const TroubleWindow& window);
  void Log(const char* event, const char* reason, const TroubleWindow& window);

  WindowSystem& system_;
  ProcessQueries* processes_;
  std::function<EventLog*()> log_;
  Describe describe_;
  const TextCodec* logTexts_;
  RecentReports reports_;
  std::map<WindowHandle, Entry> windows_;
  // The window with higher rights that the last tick found in front; 0 when none.
  WindowHandle higherRightsInFront_ = 0;
  Phase phase_ = Phase::Idle;
  Shown shown_;
  std::string tip_;
};

}  // namespace gyrandel
