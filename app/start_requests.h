#pragma once
// The requests of later copies (show, rotate, close, and the answered pause, resume, next and
// status), as the running copy carries them out. A
// request arrives as a sent message, which Windows delivers inside any message loop, a box's too:
// it is queued and carried out from the main window's own post, and waits while a modal box of
// ours is open.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "core/command_line.h"
#include "core/start_request.h"

namespace gyrandel {

// A request holds a path; anything much longer is not one of ours.
inline constexpr std::size_t kMaxStartRequestBytes = 256 * 1024;

// The main window, as later copies' requests act on it.
class StartRequestTarget {
 public:
  virtual ~StartRequestTarget() = default;
  // False while a modal box of ours is open (each disables the main window).
  virtual bool TakesRequests() const = 0;
  // Has StartRequests::Run called soon, from the window's own message loop.
  virtual void PostRun() = 0;
  // The main window back from the tray, as a click on the tray icon brings it: the rotation
  // stops. Nothing when it is shown already (the later copy brings it forward).
  virtual void Show() = 0;
  // Begin Rotation without its question; nothing when rotating already.
  virtual void Rotate() = 0;
  // Ends the program from the tray without showing the main window.
  virtual void Close() = 0;
  virtual void Log(std::string_view event, std::string_view details) = 0;
  // What /pause, /resume, /next and /status act on.
  virtual RemoteTarget& Remote() = 0;
  // Sends the answer to the later copy's reply window (bounded: it may not take it).
  virtual void Answer(std::uint32_t replyWindow, const StartReply& reply) = 0;
};

class StartRequests {
 public:
  explicit StartRequests(StartRequestTarget& target) : target_(target) {}

  // A WM_COPYDATA's marker and bytes. False for anything that is not one of our requests.
  bool Receive(std::uintptr_t marker, std::string_view bytes);
  // Carries out the queued requests, unless a modal box is open.
  void Run();
  // The main window was enabled again: a box closed.
  void WindowEnabled();

 private:
  void CarryOut(const StartRequest& request);

  StartRequestTarget& target_;
  std::deque<StartRequest> queue_;
};

}  // namespace gyrandel
