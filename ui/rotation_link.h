#pragma once
// The rotation session as the main window runs it: over the window's timers, the idle notice
// (which exists only after the main window), the session's notifications and the display
// request. The window keeps the main `Timer` (its layout names it); the show check's, the in-use
// check's and the hours' timers are the rotation's own, on the window's handle.
#include <windows.h>

#include <functional>

#include "core/checkable_list.h"
#include "core/event_log.h"
#include "core/process_queries.h"
#include "core/rotation_session.h"
#include "core/window_system.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "ui/session_watch.h"

namespace gyrandel {
class TIdleForm;
}

namespace gyrandel::ui {

class RotationLink {
 public:
  struct Parts {
    // The session watch's retry timer is one of its.
    toolkit::Form& form;
    WindowSystem& system;
    // Null: windows have no program names and nobody's rights are compared.
    ProcessQueries* processes;
    CheckableList& windowList;
    toolkit::Timer& main;
    RotationSessionHost& host;
    std::function<EventLog*()> log;
  };
  explicit RotationLink(Parts parts);
  RotationLink(const RotationLink&) = delete;
  RotationLink& operator=(const RotationLink&) = delete;

  RotationSession& Session() { return session_; }
  const RotationSession& Session() const { return session_; }

  void AttachIdleForm(TIdleForm& form) { idleNotice_.form = &form; }
  // The idle notice's window; 0 before it is attached.
  WindowHandle IdleWindow() const { return idleNotice_.Handle(); }

  // Once the window has first shown: a locked session waits, so does one that is locked already.
  void StartSessionWatch();
  // Before the window is destroyed: no more notifications.
  void StopSessionWatch() { sessionWatch_.Stop(); }

  // The clock's and the session's messages: WM_TIMECHANGE has the hours looked at again at once
  // and is left to the window's default handling; WM_WTSSESSION_CHANGE is taken (true).
  bool OnMessage(UINT message, WPARAM wParam);

  // ES_DISPLAY_REQUIRED while `required`; told to the system only when it changes.
  void RequireDisplay(bool required);

 private:
  class IdleNoticeLink final : public IdleNotice {
   public:
    void Show() override;
    void Hide() override;
    bool IsVisible() const override;
    WindowHandle Handle() const override;
    TIdleForm* form = nullptr;
  };
  class TimerLink final : public RotationTimer {
   public:
    explicit TimerLink(toolkit::Timer& timer) : timer_(timer) {}
    void SetInterval(unsigned ms) override { timer_.SetInterval(ms); }
    void SetEnabled(bool enabled) override { timer_.SetEnabled(enabled); }

   private:
    toolkit::Timer& timer_;
  };

  IdleNoticeLink idleNotice_;
  // Attached before the session exists, so that nothing it arms is undone by the attaching.
  struct OwnTimers {
    explicit OwnTimers(toolkit::Form& form);
    toolkit::Timer showCheck;
    // About once a second while rotating with the pause while in use on.
    toolkit::Timer useCheck;
    // At most a second apart while the rotation's hours are set.
    toolkit::Timer hours;
  };

  OwnTimers timers_;
  TimerLink main_;
  TimerLink showCheck_;
  TimerLink useCheck_;
  TimerLink hours_;
  SessionWatch sessionWatch_;
  RotationSession session_;
  bool displayRequired_ = false;
};

}  // namespace gyrandel::ui
