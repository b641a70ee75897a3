#pragma once
// Pause while the computer is in use: keyboard or mouse input since the last switch holds the
// rotation on the window in front, and once there has been none for the chosen seconds it goes
// on. Input the program causes itself is not use. Times are GetTickCount milliseconds, compared
// modulo 2^32, so the wrap after 49.7 days changes nothing.
#include <cstdint>
#include <deque>
#include <string>

#include "core/forwarding_window_system.h"

namespace gyrandel {

// Input recorded this soon after one of our own keys or switches is ours: a switch that puts
// another window under a pointer at rest records input 2-3 ms later.
inline constexpr std::uint32_t kOwnInputMs = 100;

inline constexpr int kMinResumeSeconds = 1;
inline constexpr int kMaxResumeSeconds = 3600;
// What the option starts with when it is first turned on.
inline constexpr int kDefaultResumeSeconds = 30;

class UseHold {
 public:
  // The clock and the last-input time come from `clock`.
  explicit UseHold(WindowSystem& clock) : clock_(clock) {}

  // kMinResumeSeconds..kMaxResumeSeconds turns the hold on; anything else turns it off.
  void SetResumeSeconds(int seconds);
  int ResumeSeconds() const { return resumeSeconds_; }
  bool On() const { return resumeSeconds_ > 0; }

  // Around every key, show or switch of ours: what the system records meanwhile and within
  // kOwnInputMs after it is not use.
  void BeginOwnInput();
  void EndOwnInput();

  // The rotation moved on or began: input counts from now.
  void Switched();
  // Someone used the computer since the last switch.
  bool UsedSinceSwitch();
  // There has been no use for the resume seconds, counted from the last use after the switch
  // (from the switch when there was none).
  bool QuietLongEnough();

 private:
  struct OwnSpan {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool open = true;
  };

  // Reads the last-input time; input that is not ours becomes the last use.
  void Sample();
  bool Ours(std::uint32_t inputTick) const;
  void ForgetOldSpans(std::uint32_t now);

  WindowSystem& clock_;
  int resumeSeconds_ = 0;
  std::uint32_t switchedAt_ = 0;
  bool sampled_ = false;
  std::uint32_t lastInput_ = 0;
  bool usedSinceSwitch_ = false;
  std::uint32_t lastUse_ = 0;
  std::deque<OwnSpan> own_;
};

// The window system the rotation acts through: every call that makes input or moves windows is
// marked as our own in `hold`; everything else passes straight to `inner`.
class OwnInputMarking final : public ForwardingWindowSystem {
 public:
  OwnInputMarking(WindowSystem& inner, UseHold& hold)
      : ForwardingWindowSystem(inner), hold_(hold) {}

  void ShowWindow(WindowHandle window, ShowCommand command) override;
  bool SetForegroundWindow(WindowHandle window) override;
  bool ForceForegroundWindow(WindowHandle window) override;
  void keybd_event(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override;

 private:
  UseHold& hold_;
};

}  // namespace gyrandel
