#include "ui/rotation_link.h"

#include <cstdint>
#include <utility>

#include "desktop/user32_window_system.h"
#include "ui/idle_form.h"
#include "ui/local_wall_clock.h"

namespace gyrandel::ui {

namespace {
constexpr unsigned kUseCheckMs = 1000;
}  // namespace

void RotationLink::IdleNoticeLink::Show() {
  if (form) form->ShowNotice();
}

void RotationLink::IdleNoticeLink::Hide() {
  if (form) form->HideNotice();
}

bool RotationLink::IdleNoticeLink::IsVisible() const { return form && form->Visible(); }

WindowHandle RotationLink::IdleNoticeLink::Handle() const {
  return form ? ToWindowHandle(form->Handle()) : 0;
}

RotationLink::OwnTimers::OwnTimers(toolkit::Form& form) {
  showCheck.Attach(form, kShowCheckDelayMs, false);
  useCheck.Attach(form, kUseCheckMs, false);
  hours.Attach(form, kHoursRecheckMs, false);
}

RotationLink::RotationLink(Parts parts)
    : timers_(parts.form),
      main_(parts.main),
      showCheck_(timers_.showCheck),
      useCheck_(timers_.useCheck),
      hours_(timers_.hours),
      sessionWatch_(parts.form),
      session_(RotationSession::Parts{.system = parts.system,
                                      .windowList = parts.windowList,
                                      .idleNotice = idleNotice_,
                                      .timers = {main_, showCheck_, useCheck_, &hours_},
                                      .host = parts.host,
                                      .processes = parts.processes,
                                      .log = std::move(parts.log),
                                      .sessionQuery = &sessionWatch_,
                                      .localTime = LocalWallClock}) {
  parts.main.onTimer = [this] { session_.TimerExpire(); };
  timers_.showCheck.onTimer = [this] { session_.ShowCheckExpire(); };
  timers_.useCheck.onTimer = [this] { session_.UseCheckExpire(); };
  timers_.hours.onTimer = [this] { session_.HoursCheck(); };
}

void RotationLink::StartSessionWatch() {
  const toolkit::SessionNotifications::State state = sessionWatch_.Start();
  session_.SessionStarted(state.locked, state.disconnected);
}

bool RotationLink::OnMessage(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_TIMECHANGE:
      // The clock or the time zone changed.
      session_.HoursCheck();
      return false;
    case WM_WTSSESSION_CHANGE:
      session_.SessionChanged(static_cast<std::uint32_t>(wParam));
      return true;
    default:
      return false;
  }
}

void RotationLink::RequireDisplay(bool required) {
  if (required == displayRequired_) return;
  displayRequired_ = required;
  SetThreadExecutionState(required ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED : ES_CONTINUOUS);
}

}  // namespace gyrandel::ui
