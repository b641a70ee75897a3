#pragma once
// Which windows are in trouble, for the log: a window passed over or refused is written when its
// trouble starts, and "recovered" when it comes forward again, never once per tick. A week of
// rotation beside a hung window leaves a few lines, not one per turn.
//
// Details are tab-separated: the reason (for "passed over"), the handle, the program, the class and
// the caption. The handle is written as the system shows it, eight hex digits: 0x0001002A.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/event_log.h"
#include "core/rotation_step.h"
#include "core/window_system.h"

namespace gyrandel {

struct TroubleWindow {
  WindowHandle handle = 0;
  std::string program;  // executable file name; empty when unknown
  std::string windowClass;
  std::string caption;
};

enum class WindowTrouble {
  NotResponding,  // "passed over: not responding"
  HigherRights,   // "passed over: higher rights"
  Refused,        // "refused"
};

// "0x0001002A"
std::string LogHandleText(WindowHandle window);

class WindowTroubleLog {
 public:
  explicit WindowTroubleLog(std::function<EventLog*()> log) : log_(std::move(log)) {}

  // The window is in this trouble now; written only when it was not in it already. Higher rights
  // last as long as the window: they are written once and end only with it.
  void Trouble(const TroubleWindow& window, WindowTrouble trouble);
  // What a tick did: the windows it passed over are in trouble. A window it brought forward has
  // not come forward yet: call CameForward once that is known (after the show check, if any).
  void StepDone(const StepOutcome& outcome,
                const std::function<TroubleWindow(WindowHandle)>& describe);
  // The window came forward: a window that was not responding or refused has recovered.
  void CameForward(WindowHandle window);
  // After each refresh: windows no longer listed are forgotten, with nothing written.
  void KeepOnly(const std::function<bool(WindowHandle)>& listed);

 private:
  struct Entry {
    TroubleWindow window;
    WindowTrouble trouble = WindowTrouble::NotResponding;
  };
  void Write(const char* event, const char* reason, const TroubleWindow& window);

  // The log while it is on: nullptr drops the lines, while the states are still followed.
  std::function<EventLog*()> log_;
  std::map<WindowHandle, Entry> troubled_;  // not responding or refused
  std::set<WindowHandle> higherRights_;
};

}  // namespace gyrandel
