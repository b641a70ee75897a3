#pragma once
// The session's lock and connection as the system tells them to the main window: its
// notifications (WM_WTSSESSION_CHANGE), asked for again every few seconds until the system takes
// the request (at logon it may not yet), and the session's state whenever it is asked.
#include <windows.h>

#include <memory>

#include "core/session_state.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/session_notifications.h"

namespace gyrandel::ui {

class SessionWatch final : public SessionQuery {
 public:
  // Its retry timer is one of `form`'s.
  explicit SessionWatch(toolkit::Form& form);

  // Asks for the notifications to the form's window; answers the state found.
  toolkit::SessionNotifications::State Start();
  // Before the window is destroyed: no more notifications, no more retries.
  void Stop();

  // From the terminal services; without their answer, whether the input desktop (which the lock
  // screen holds) can be opened.
  SessionFacts Current() override;

 private:
  toolkit::Form& form_;
  toolkit::Timer retry_;
  // Null until Start and after Stop.
  std::unique_ptr<toolkit::SessionNotifications> notifications_;
};

}  // namespace gyrandel::ui
