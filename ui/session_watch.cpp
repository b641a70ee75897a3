#include "ui/session_watch.h"

namespace gyrandel::ui {

namespace {

constexpr unsigned kRetryMs = 5000;

}  // namespace

SessionWatch::SessionWatch(toolkit::Form& form) : form_(form) {
  retry_.Attach(form, kRetryMs, false);
  retry_.onTimer = [this] {
    if (!notifications_ || notifications_->Register(form_.Handle())) retry_.SetEnabled(false);
  };
}

toolkit::SessionNotifications::State SessionWatch::Start() {
  notifications_ = std::make_unique<toolkit::SessionNotifications>();
  if (!notifications_->Register(form_.Handle())) retry_.SetEnabled(true);
  return notifications_->Current();
}

void SessionWatch::Stop() {
  retry_.SetEnabled(false);
  notifications_.reset();
}

SessionFacts SessionWatch::Current() {
  std::optional<toolkit::SessionNotifications::State> state;
  if (notifications_) state = notifications_->Query();
  if (state) return {state->locked, state->disconnected};
  return {toolkit::SessionNotifications::InputDesktopLocked(), std::nullopt};
}

}  // namespace gyrandel::ui
