#pragma once
// The rotation while the program runs: the timed step, the holds, the session's lock, the rules
// of the listed windows and how each window fares. The main window calls it from its timers,
// menus and messages, and does what it asks through RotationSessionHost; the timers stand behind
// RotationTimer, and the clock and the last input come from the window system, so a whole run
// can be played natively in milliseconds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/checkable_list.h"
#include "core/event_log.h"
#include "core/monitor_rotation.h"
#include "core/opening_hours.h"
#include "core/process_queries.h"
#include "core/program_names.h"
#include "core/rotation_step.h"
#include "core/row_rules.h"
#include "core/session_state.h"
#include "core/text_codec.h"
#include "core/use_hold.h"
#include "core/window_health.h"
#include "core/window_placement.h"
#include "core/window_rules.h"
#include "core/window_system.h"

namespace gyrandel {

// One system timer of the rotation.
class RotationTimer {
 public:
  virtual ~RotationTimer() = default;
  // A running timer counts a new interval from now; the same interval again changes nothing.
  virtual void SetInterval(unsigned ms) = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

struct RotationTimers {
  RotationTimer& main;       // the interval between switches; runs while the program does
  RotationTimer& showCheck;  // one-shot, kShowCheckDelayMs after a window is brought forward
  RotationTimer& useCheck;   // about once a second while rotating with the pause while in use on
  // At most kHoursRecheckMs while the rotation's hours are set, off otherwise; null: no hours.
  RotationTimer* hours = nullptr;
};

// What the session asks of the main window.
class RotationSessionHost {
 public:
  virtual ~RotationSessionHost() = default;
  // An inventory pass: the lines go through TakeWindowLines, the merge asks JoinCheckMark, and
  // ListMerged follows it.
  virtual void RefreshWindowList() = 0;
  // The program's own record of whether its main window is shown (not the system's state).
  virtual bool MainWindowVisible() const = 0;
  virtual void ShowTrayTip(const std::string& tip) = 0;
  // ES_DISPLAY_REQUIRED while `required`.
  virtual void SetDisplayRequired(bool required) = 0;
  // Called inside the handler of what a tick threw: rethrow it (`throw;`) or record it. The
  // timer runs on either way, so the next tick tries again.
  virtual void TickFailed() = 0;
};

class RotationSession final : private RotationHost {
 public:
  struct Parts {
    WindowSystem& system;
    // The window list's rows, which the host fills.
    CheckableList& windowList;
    IdleNotice& idleNotice;
    RotationTimers timers;
    RotationSessionHost& host;
    // Null: windows have no program names and nobody's rights are compared.
    ProcessQueries* processes = nullptr;
    // Null while the log is off.
    std::function<EventLog*()> log;
    // The list's class and caption as the log writes them; null when they are UTF-8 already.
    const TextCodec* logTexts = nullptr;
    // What the system tells of the session; null: session messages are taken as they come.
    SessionQuery* sessionQuery = nullptr;
    // The computer's local wall clock (GetLocalTime); null: no hours apply, neither the
    // rotation's nor the rules'.
    std::function<WallClockTime()> localTime = nullptr;
  };
  explicit RotationSession(Parts parts);
  RotationSession(const RotationSession&) = delete;
  RotationSession& operator=(const RotationSession&) = delete;

  // What the rotation and the inventory act through: its own input is marked, so that it is not
  // taken for use of the computer.
  WindowSystem& System() { return system_; }
  // The executable's file name of a window's process, UTF-8; empty when it cannot be read.
  std::string ProgramNameOf(WindowHandle window);

  // The rows, as the host's inventory pass fills them.
  void SetRules(std::vector<WindowRule> rules);
  void TakeWindowLines(const std::vector<std::string>& lines) { rowRules_.Update(lines); }
  bool JoinCheckMark(std::string_view handleText, bool includeNewWindows) const {
    return rowRules_.JoinCheckMark(handleText, includeNewWindows);
  }
  void ListMerged();

  // The seconds field's interval; while a rule's display time runs it applies from the next one.
  void SetMainSeconds(int seconds);
  // The seconds of a settings file read again: the interval that is running ends as it began,
  // and these apply from the next one.
  void SetMainSecondsFromNextInterval(int seconds);
  int MainSeconds() const override { return mainSeconds_; }
  // The pause while in use: kMinResumeSeconds..kMaxResumeSeconds, anything else is off.
  void SetResumeSeconds(int seconds) {
    useHold_.SetResumeSeconds(seconds);
    monitors_.SetUseHoldSeconds(seconds);
  }
  // "Rotate Each Monitor On Its Own". A change while rotating is taken when the rotation next
  // begins, so that no rotation's holds are carried into the other's.
  void SetPerMonitor(bool on);
  bool PerMonitor() const { return perMonitor_; }
  // The use check and the display request as the options say while rotating; both off otherwise.
  void FollowHoldOptions(bool rotating, bool keepDisplayOn);

  // The rotation's opening hours; always within (the default) holds it never. Outside them the
  // rotation holds on the window in front and the display request ends; when a period begins
  // both come back, with the next window.
  void SetHours(OpeningHours hours);
  // The hours timer, and WM_TIMECHANGE: the clock is read again at once.
  void HoursCheck();

  // The main timer runs at `seconds`.
  void Start(int seconds);
  // The main window went to the tray; `begins`: from a shown window, the rotation begins.
  void GoToTray(int seconds, bool begins);
  // The main window is about to come back: the rotation stops, the list refreshes at the main
  // pace again.
  void BackFromTray();
  // The program closes: no more ticks.
  void Shutdown();

  // The timers.
  void TimerExpire();
  void ShowCheckExpire();
  void UseCheckExpire();
  // The tray menu's "Pause Rotation" and "Next Window".
  void TogglePause();
  void Next();
  // The session's state at start, and a WM_WTSSESSION_CHANGE code, checked against what the
  // system tells.
  void SessionStarted(bool locked, bool disconnected);
  void SessionChanged(std::uint32_t code);

  // A hold that something outside the rotation begins and ends; logged, and named in the tray
  // tip when HoldTrayTip has a text for its reason. While a window of ours holds it, the shown
  // window is not checked.
  void SetHeld(HoldReason reason, bool held);

  bool Paused() const { return perMonitor_ ? monitors_.Paused() : step_.Paused(); }
  bool HeldFor(HoldReason reason) const;
  std::string TrayTip() const;
  const RecentReports& ShowReports() const { return health_.Reports(); }

 private:
  // RotationHost
  void RefreshWindowList() override { host_.RefreshWindowList(); }
  bool MainWindowVisible() const override { return host_.MainWindowVisible(); }
  void StopTimer() override { timers_.main.SetEnabled(false); }
  void StartTimer(int seconds) override;
  const WindowRule* RuleOf(WindowHandle window) const override {
    return rowRules_.RuleOf(window);
  }
  bool AnyRuleHours() const override { return localTime_ && rowRules_.AnyHours(); }
  bool TakesPart(WindowHandle window) const override;

  // Runs a call of the step and acts on what it did: the shown window watched, holds logged,
  // the tray tip.
  void RunStep(const std::function<StepOutcome()>& step);
  void WatchShownWindow(const StepOutcome& outcome);
  TroubleWindow Describe(WindowHandle window);
  void Log(std::string_view event, std::string_view details = {});
  // "rotation begun", unless it is running already.
  void Begun();

  // Each monitor on its own: a call of the monitors' rotation, acted on as RunStep does.
  void RunMonitors(const std::function<MonitorTick(const std::vector<MonitorRow>&)>& call,
                   bool refresh = true);
  // A hold from outside the rotation (the session's lock) while each monitor rotates on its own.
  void SetOtherHeld(HoldReason reason, bool held);
  bool OtherHeld() const;


  // The tray tip of the holds as the user would see them.
  std::string HoldTip() const;
  // ES_DISPLAY_REQUIRED as the option says while rotating within the hours.
  void FollowDisplay();

  // While the session waits, each tick asks whether it still does; true when the wait ended.
  bool ConfirmSessionWait();

  RotationSessionHost& host_;
  SessionQuery* sessionQuery_;
  RotationTimers timers_;
  CheckableList& windowList_;
  IdleNotice& idleNotice_;
  std::function<EventLog*()> log_;
  UseHold useHold_;
  OwnInputMarking system_;
  std::unique_ptr<ProgramNames> programNames_;
  RowRules rowRules_;
  // The log as it is when a monitor number is reported, not when the session was made.
  class LogLink final : public EventLog {
   public:
    explicit LogLink(RotationSession& session) : session_(session) {}
    void Record(std::string_view event, std::string_view details) override {
      session_.Log(event, details);
    }

   private:
    RotationSession& session_;
  } logLink_{*this};
  // Windows are shown through this: a rule's "Show As" and "Monitor" act as its turn comes.
  PlacingWindowSystem placing_;
  WindowHealth health_;
  RotationStep step_;
  MonitorRotation monitors_;
  SessionState session_;
  int mainSeconds_ = 4;
  // The timer runs a rule's display time, not the main seconds.
  bool ruleIntervalRunning_ = false;
  // Between "rotation begun" and "rotation stopped".
  bool rotating_ = false;
  // "Rotate Each Monitor On Its Own": as set, and as the running rotation took it.
  bool perMonitorWanted_ = false;
  bool perMonitor_ = false;
  // The monitors' rotation has begun since the rotation began.
  bool monitorsBegun_ = false;
  // "Next Window" moved every monitor on while a window of ours held them.
  bool movedOnWhileOwnWindow_ = false;
  std::function<WallClockTime()> localTime_;
  OpeningHours hours_;
  // As FollowHoldOptions was last told.
  bool holdOptionsRotating_ = false;
  bool keepDisplayOn_ = false;
};

// The tray tip of the holds; empty when none has one of its own.
std::string HoldTrayTip(HoldReasons holds);

}  // namespace gyrandel
