#pragma once
// The timed rotation step: on every tick the list is refreshed; while the main window is in the
// tray, the next checked window after the foreground one is brought forward.
#include <cstdint>

#include "core/checkable_list.h"
#include "core/window_system.h"

namespace gyrandel {

// What the step needs of the main window that owns it.
class RotationHost {
 public:
  virtual ~RotationHost() = default;
  virtual void RefreshWindowList() = 0;
  // The program's own record of whether its main window is shown (not the system's state).
  virtual bool MainWindowVisible() const = 0;
  virtual void StopTimer() = 0;
  virtual void StartTimer() = 0;
};

// The notice shown when nothing is eligible.
class IdleNotice {
 public:
  virtual ~IdleNotice() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  virtual WindowHandle Handle() const = 0;
};

// Marker choices of a step besides a real handle.
constexpr WindowHandle kPressAltEscape = 0;
constexpr WindowHandle kNothingEligible = 0xFFFFFFFFu;

class RotationStep {
 public:
  RotationStep(WindowSystem& system, CheckableList& windowList, RotationHost& host,
               IdleNotice& idleNotice)
      : system_(system), windowList_(windowList), host_(host), idleNotice_(idleNotice) {}

  // The timer's handler; Begin Rotation also calls it once directly.
  void TimerExpire();

  std::int32_t RotationIndex() const { return rotationIndex_; }
  WindowHandle LastShownWindow() const { return lastShownWindow_; }

 private:
  WindowSystem& system_;
  CheckableList& windowList_;
  RotationHost& host_;
  IdleNotice& idleNotice_;
  std::int32_t rotationIndex_ = -1;
  WindowHandle lastShownWindow_ = 0;
};

}  // namespace gyrandel
