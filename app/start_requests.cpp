#include "app/start_requests.h"

#include <optional>
#include <string>
#include <utility>

#include "ui/start_options.h"

namespace gyrandel {

bool StartRequests::Receive(std::uintptr_t marker, std::string_view bytes) {
  if (marker != kStartRequestMarker || bytes.size() > kMaxStartRequestBytes) return false;
  const std::optional<StartRequest> request = DecodeStartRequest(bytes);
  if (!request) return false;
  if (!request->settingsPath.empty())
    target_.Log("error", "a second start's /settings was not used: " + request->settingsPath);
  queue_.push_back(*request);
  target_.PostRun();
  return true;
}

void StartRequests::WindowEnabled() {
  if (!queue_.empty()) target_.PostRun();
}

void StartRequests::Run() {
  while (!queue_.empty()) {
    if (!target_.TakesRequests()) return;
    const StartRequest request = std::move(queue_.front());
    queue_.pop_front();
    CarryOut(request);
  }
}

void StartRequests::CarryOut(const StartRequest& request) {
  switch (request.kind) {
    case StartRequest::Kind::Show:
      target_.Show();
      break;
    case StartRequest::Kind::Rotate:
      target_.Rotate();
      break;
    case StartRequest::Kind::Close:
      // Whatever came after it has nobody left to carry it out.
      queue_.clear();
      target_.Close();
      break;
    case StartRequest::Kind::Pause:
    case StartRequest::Kind::Resume:
    case StartRequest::Kind::Next:
    case StartRequest::Kind::Status:
      target_.Answer(request.replyWindow, gyrandel::CarryOut(request.kind, target_.Remote()));
      break;
  }
}

}  // namespace gyrandel
