#pragma once
// The application object: the hidden owner window of every form (class "TApplication", titled
// with the program's name), the message loop that hands the keys of our forms to the dialog
// manager, the minimize and restore events, and the hint hide pause.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/window.h"

namespace gyrandel::toolkit {

class Form;

class Application final : public Window {
 public:
  // Registers the class, creates the hidden window and makes the title the error report's.
  explicit Application(const std::string& title);
  ~Application() override;

  static Application* Instance() { return instance_; }

  // Minimize and restore of the program as a whole (not of one form). onMinimize answers false
  // when the program stays shown (it refused to go); the application then is not minimized.
  std::function<bool()> onMinimize;
  std::function<void()> onRestore;
  void Minimize();
  void Restore();
  bool Minimized() const { return minimized_; }
  void BringToFront();

  int HintHidePause() const { return hintHidePause_; }
  // Applies to the hints of every form, also of those already created.
  void SetHintHidePause(int milliseconds);

  // Forms announce themselves so that application-wide settings reach them.
  void AddForm(Form& form) { forms_.push_back(&form); }
  void RemoveForm(Form& form) { std::erase(forms_, &form); }

  Form* MainForm() const { return mainForm_; }

  // Shows the main form as the start's show command asks (a minimized start minimizes the
  // application instead, so the form is never shown), runs onStarted, then runs messages until
  // WM_QUIT.
  int Run(Form& mainForm, int showCommand);
  // Start-up work that can wait until the main form is up: done before the first message.
  std::function<void()> onStarted;

  // A key for one of our forms goes to its shortcuts and then to IsDialogMessage (form.h). Answers
  // true when the message was used: it must not be dispatched again.
  bool PreTranslate(MSG& message);

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static Application* instance_;
  Form* mainForm_ = nullptr;
  std::vector<Form*> forms_;
  int hintHidePause_ = 2500;
  bool minimized_ = false;
};

}  // namespace gyrandel::toolkit
