#include "core/rotation_step.h"

#include <charconv>

#include "core/rotation_list.h"

namespace gyrandel {

namespace {

// The row's handle text as a number; 0 (press Alt+Esc) when it is not a plain decimal handle.
WindowHandle ParseHandleText(const std::string& text) {
  WindowHandle value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || ptr != end) return 0;
  return value;
}

}  // namespace

void RotationStep::TimerExpire() {
  host_.RefreshWindowList();
  if (host_.MainWindowVisible()) return;
  host_.StopTimer();
  // Whatever happens below, the next tick must still come: a rotation that stops on one bad
  // window would leave a wall display frozen until someone notices.
  struct RestartTimer {
    RotationHost& host;
    ~RestartTimer() { host.StartTimer(); }
  } restart{host_};

  const int eligible = CountEligibleWindows(windowList_);

  // Rotation goes on from whatever window the user has in front now.
  const int foregroundRow = FindWindowRow(windowList_, system_.GetForegroundWindow());
  if (foregroundRow >= 0) {
    rotationIndex_ = foregroundRow;
  } else {
    SendAltEscape(system_);
  }

  const int count = windowList_.Count();
  ++rotationIndex_;
  if (rotationIndex_ > count - 1) rotationIndex_ = 0;

  int i = 0;
  while (i < count) {
    if (windowList_.Checked(rotationIndex_)) break;
    ++rotationIndex_;
    ++i;
    if (rotationIndex_ > count - 1) rotationIndex_ = 0;
  }

  WindowHandle choice = kNothingEligible;
  if (i != count) choice = ParseHandleText(windowList_.SubItem(rotationIndex_, kHandleColumn));

  // Showing the same window twice running would stall the rotation; send it back instead.
  if (choice == lastShownWindow_ && eligible > 1) choice = kPressAltEscape;
  lastShownWindow_ = choice;

  if (eligible != 0 && choice != kNothingEligible) {
    if (idleNotice_.IsVisible()) idleNotice_.Hide();
  } else {
    idleNotice_.Show();
    system_.SetForegroundWindow(idleNotice_.Handle());
  }

  if (choice == kPressAltEscape) {
    SendAltEscape(system_);
  } else if (choice != kNothingEligible) {
    system_.ShowWindow(choice, system_.IsIconic(choice) ? ShowCommand::Restore : ShowCommand::Show);
    system_.SetForegroundWindow(choice);
  }
}

}  // namespace gyrandel
