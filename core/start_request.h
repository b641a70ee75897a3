#pragma once
// What a later start hands to the running copy, and the running copy's answer to a /pause,
// /resume, /next or /status. Both travel as WM_COPYDATA between processes that do not trust each
// other: any program can send either message, so every byte is checked before it is used.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gyrandel {

// The dwData of a later copy's request ("GYR1") and of the running copy's answer ("GYR2"): any
// other copy data is not ours.
inline constexpr unsigned long kStartRequestMarker = 0x47595231;
inline constexpr unsigned long kStartReplyMarker = 0x47595232;
// The class of the later copy's message-only window that takes the answer.
inline constexpr char kReplyWindowClass[] = "GyrandelReply";
// Copy data longer than these is refused unread.
inline constexpr std::uint32_t kStartRequestByteLimit = 256 * 1024;
inline constexpr std::uint32_t kStartReplyByteLimit = 4096;

// Exit codes of a start.
inline constexpr int kExitDone = 0;
inline constexpr int kExitNoneRunning = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoAnswer = 3;
inline constexpr int kExitNotRotating = 4;
inline constexpr int kExitHeld = 5;

// What a later copy asks of the running one.
struct StartRequest {
  // Show: the later copy brings the running one forward itself and reports its /settings.
  // Pause, Resume, Next, Status: answered to the later copy's reply window.
  enum class Kind { Show, Rotate, Close, Pause, Resume, Next, Status };
  Kind kind = Kind::Rotate;
  // Show, Rotate, Close: the later copy's /settings, absolute; the running copy keeps its own
  // file and only reports it.
  std::string settingsPath;
  // Pause, Resume, Next, Status: the later copy's reply window, never zero.
  std::uint32_t replyWindow = 0;
  bool operator==(const StartRequest&) const = default;
};

// True for the kinds that are answered.
bool AwaitsReply(StartRequest::Kind kind);

// The bytes carried in the hand-over message, and back; nullopt for bytes that are no request.
std::string EncodeStartRequest(const StartRequest& request);
std::optional<StartRequest> DecodeStartRequest(std::string_view bytes);

// Why a rotation in the tray is held on the window in front.
enum class HeldBy { User, InUse, SessionLocked, OutsideHours, OwnWindow };

// The running copy as the answer finds it, once the request was carried out.
struct StartReply {
  enum class State { Rotating, NotRotating, Held };
  // The request this answers.
  StartRequest::Kind answers = StartRequest::Kind::Status;
  State state = State::NotRotating;
  HeldBy heldBy = HeldBy::User;  // for Held
  // For a /status while rotating: the caption of the window in front (UTF-8, one line).
  std::string caption;
  bool operator==(const StartReply&) const = default;
};

// The caption is cut to a whole character within the reply's bound, its line breaks made blanks.
std::string EncodeStartReply(const StartReply& reply);
std::optional<StartReply> DecodeStartReply(std::string_view bytes);

// The later copy's exit code for the answer: /status 0 rotating, 4 not rotating, 5 held; the
// others 0 done, 4 not rotating.
int ExitCodeOf(const StartReply& reply);
// What /status writes: "rotating: <caption>", "held: paused by the user" (or "in use", "session
// locked", "outside hours"), "not rotating".
std::string StatusLine(const StartReply& reply);
// What /status writes when no answer came.
inline constexpr char kStatusNotRunning[] = "not running";
inline constexpr char kStatusNoAnswer[] = "not responding";

// What the running copy's requests act on: its main window and rotation.
class RemoteTarget {
 public:
  virtual ~RemoteTarget() = default;
  // Rotating in the tray, held or not; false while the main window is shown.
  virtual bool Rotating() const = 0;
  // As the tray menu's "Pause Rotation" while unchecked; nothing when paused already.
  virtual void Pause() = 0;
  // As "Pause Rotation" while checked; nothing when not paused.
  virtual void Resume() = 0;
  // As "Next Window".
  virtual void Next() = 0;
  virtual std::optional<HeldBy> Hold() const = 0;
  // The caption of the window in front, UTF-8.
  virtual std::string FrontCaption() const = 0;
};

// Carries out an answered request (AwaitsReply) and answers it. Nothing is done while the main
// window is shown: there is nothing to pause or move on.
StartReply CarryOut(StartRequest::Kind kind, RemoteTarget& target);

}  // namespace gyrandel
