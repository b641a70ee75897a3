#include "core/use_hold.h"

namespace gyrandel {

namespace {

// a - b in milliseconds, negative when a is earlier; right across the wrap of the tick count.
std::int32_t TicksAfter(std::uint32_t a, std::uint32_t b) {
  return static_cast<std::int32_t>(a - b);
}

// Marks of our own input are kept this long: the system may record an input a little after the
// event it stands for, and the next sample may come a second later.
constexpr std::int32_t kOwnSpanKeptMs = 2000;

class OwnInputScope {
 public:
  explicit OwnInputScope(UseHold& hold) : hold_(hold) { hold_.BeginOwnInput(); }
  ~OwnInputScope() { hold_.EndOwnInput(); }
  OwnInputScope(const OwnInputScope&) = delete;
  OwnInputScope& operator=(const OwnInputScope&) = delete;

 private:
  UseHold& hold_;
};

}  // namespace

void UseHold::SetResumeSeconds(int seconds) {
  resumeSeconds_ = seconds >= kMinResumeSeconds && seconds <= kMaxResumeSeconds ? seconds : 0;
}

void UseHold::BeginOwnInput() {
  // What came before our input must be seen before our own hides it.
  Sample();
  const std::uint32_t now = clock_.GetTickCount();
  ForgetOldSpans(now);
  own_.push_back({now, now, true});
}

void UseHold::EndOwnInput() {
  if (own_.empty() || !own_.back().open) return;
  own_.back().end = clock_.GetTickCount();
  own_.back().open = false;
}

void UseHold::Switched() {
  switchedAt_ = clock_.GetTickCount();
  usedSinceSwitch_ = false;
}

bool UseHold::UsedSinceSwitch() {
  Sample();
  return usedSinceSwitch_;
}

bool UseHold::QuietLongEnough() {
  const std::uint32_t from = UsedSinceSwitch() ? lastUse_ : switchedAt_;
  return TicksAfter(clock_.GetTickCount(), from) >= resumeSeconds_ * 1000;
}

void UseHold::Sample() {
  const std::uint32_t input = clock_.GetLastInputTick();
  if (sampled_ && input == lastInput_) return;
  sampled_ = true;
  lastInput_ = input;
  if (Ours(input)) return;
  // Compared with the switch only now, while both are recent: a use from weeks ago would look
  // like a later one once the tick count has moved on by half its range.
  if (TicksAfter(input, switchedAt_) <= 0) return;
  usedSinceSwitch_ = true;
  lastUse_ = input;
}

bool UseHold::Ours(std::uint32_t inputTick) const {
  for (const OwnSpan& span : own_) {
    if (TicksAfter(inputTick, span.begin) < 0) continue;
    if (span.open || TicksAfter(inputTick, span.end) <= static_cast<std::int32_t>(kOwnInputMs))
      return true;
  }
  return false;
}

void UseHold::ForgetOldSpans(std::uint32_t now) {
  while (!own_.empty() && !own_.front().open &&
         TicksAfter(now, own_.front().end) > kOwnSpanKeptMs)
    own_.pop_front();
}

void OwnInputMarking::ShowWindow(WindowHandle window, ShowCommand command) {
  // A window that appears may come up under the pointer.
  const OwnInputScope own(hold_);
  Inner().ShowWindow(window, command);
}

bool OwnInputMarking::SetForegroundWindow(WindowHandle window) {
  const OwnInputScope own(hold_);
  return Inner().SetForegroundWindow(window);
}

bool OwnInputMarking::ForceForegroundWindow(WindowHandle window) {
  const OwnInputScope own(hold_);
  return Inner().ForceForegroundWindow(window);
}

void OwnInputMarking::keybd_event(std::uint8_t virtualKey, std::uint8_t scanCode,
                                  std::uint32_t flags) {
  const OwnInputScope own(hold_);
  Inner().keybd_event(virtualKey, scanCode, flags);
}

}  // namespace gyrandel
