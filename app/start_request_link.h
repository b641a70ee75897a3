#pragma once
// Later copies' requests carried out on the main window: the window hands over their messages,
// and the requests act through the window's public calls.
#include <optional>

#include "app/start_requests.h"
#include "ui/main_form.h"

namespace gyrandel {

class StartRequestLink final : private StartRequestTarget, private RemoteTarget {
 public:
  // From now until this object goes, before the form does.
  explicit StartRequestLink(TMainForm& form);
  ~StartRequestLink() override;
  StartRequestLink(const StartRequestLink&) = delete;
  StartRequestLink& operator=(const StartRequestLink&) = delete;

 private:
  bool TakesRequests() const override { return form_.TakesRequests(); }
  void PostRun() override;
  void Show() override { form_.ShowRequested(); }
  void Rotate() override { form_.RotateRequested(); }
  void Close() override { form_.CloseRequested(); }
  void Log(std::string_view event, std::string_view details) override {
    form_.LogEvent(event, details);
  }
  RemoteTarget& Remote() override { return *this; }
  void Answer(std::uint32_t replyWindow, const StartReply& reply) override;

  // RemoteTarget
  bool Rotating() const override { return form_.RotatingInTray(); }
  void Pause() override { form_.PauseRequested(); }
  void Resume() override { form_.ResumeRequested(); }
  void Next() override { form_.NextRequested(); }
  std::optional<HeldBy> Hold() const override;
  std::string FrontCaption() const override;

  // The window's messages that are ours: a request's WM_COPYDATA, PostRun's, WM_ENABLE.
  std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  TMainForm& form_;
  StartRequests requests_;
};

}  // namespace gyrandel
