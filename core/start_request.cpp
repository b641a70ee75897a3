#include "core/start_request.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <utility>

namespace gyrandel {

namespace {

constexpr char kSeparator = '\n';
// Well inside kStartReplyByteLimit with the words around it.
constexpr std::size_t kMaxCaptionBytes = 1024;

using Kind = StartRequest::Kind;

constexpr std::array<std::pair<Kind, std::string_view>, 7> kKindWords{{
    {Kind::Show, "show"},
    {Kind::Rotate, "rotate"},
    {Kind::Close, "close"},
    {Kind::Pause, "pause"},
    {Kind::Resume, "resume"},
    {Kind::Next, "next"},
    {Kind::Status, "status"},
}};

constexpr std::array<std::pair<HeldBy, std::string_view>, 5> kHeldWords{{
    {HeldBy::User, "paused by the user"},
    {HeldBy::InUse, "in use"},
    {HeldBy::SessionLocked, "session locked"},
    {HeldBy::OutsideHours, "outside hours"},
    {HeldBy::OwnWindow, "settings open"},
}};

template <typename Key, std::size_t N>
std::string_view WordOf(const std::array<std::pair<Key, std::string_view>, N>& words, Key key) {
  for (const auto& [k, word] : words)
    if (k == key) return word;
  return {};
}

template <typename Key, std::size_t N>
std::optional<Key> KeyOf(const std::array<std::pair<Key, std::string_view>, N>& words,
                         std::string_view word) {
  for (const auto& [k, w] : words)
    if (w == word) return k;
  return std::nullopt;
}

// A window handle as decimal digits: at least one, no sign, no blanks, not zero.
std::optional<std::uint32_t> WindowWord(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// At most `bytes` of `text`, not ending inside a UTF-8 sequence.
std::string_view CutAtCharacter(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

bool AwaitsReply(Kind kind) {
  return kind == Kind::Pause || kind == Kind::Resume || kind == Kind::Next ||
         kind == Kind::Status;
}

std::string EncodeStartRequest(const StartRequest& request) {
  std::string bytes(WordOf(kKindWords, request.kind));
  bytes += kSeparator;
  bytes += AwaitsReply(request.kind) ? std::to_string(request.replyWindow) : request.settingsPath;
  return bytes;
}

std::optional<StartRequest> DecodeStartRequest(std::string_view bytes) {
  const std::size_t separator = bytes.find(kSeparator);
  if (separator == std::string_view::npos) return std::nullopt;
  const std::optional<Kind> kind = KeyOf(kKindWords, bytes.substr(0, separator));
  if (!kind) return std::nullopt;
  const std::string_view rest = bytes.substr(separator + 1);
  StartRequest request;
  request.kind = *kind;
  if (AwaitsReply(*kind)) {
    const std::optional<std::uint32_t> window = WindowWord(rest);
    if (!window) return std::nullopt;
    request.replyWindow = *window;
    return request;
  }
  // A path never holds these; bytes that do are not ours.
  if (HasLineBreakOrNul(rest)) return std::nullopt;
  request.settingsPath = std::string(rest);
  return request;
}

std::string EncodeStartReply(const StartReply& reply) {
  std::string bytes(WordOf(kKindWords, reply.answers));
  bytes += kSeparator;
  switch (reply.state) {
    case StartReply::State::NotRotating:
      bytes += "not rotating";
      bytes += kSeparator;
      break;
    case StartReply::State::Held:
      bytes += "held";
      bytes += kSeparator;
      bytes += WordOf(kHeldWords, reply.heldBy);
      break;
    case StartReply::State::Rotating: {
      bytes += "rotating";
      bytes += kSeparator;
      std::string caption(CutAtCharacter(reply.caption, kMaxCaptionBytes));
      for (char& c : caption)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
      bytes += caption;
      break;
    }
  }
  return bytes;
}

std::optional<StartReply> DecodeStartReply(std::string_view bytes) {
  if (bytes.size() > kStartReplyByteLimit) return std::nullopt;
  const std::size_t first = bytes.find(kSeparator);
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = bytes.find(kSeparator, first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::optional<Kind> answers = KeyOf(kKindWords, bytes.substr(0, first));
  if (!answers || !AwaitsReply(*answers)) return std::nullopt;
  const std::string_view state = bytes.substr(first + 1, second - first - 1);
  const std::string_view detail = bytes.substr(second + 1);
  StartReply reply;
  reply.answers = *answers;
  if (state == "not rotating") {
    if (!detail.empty()) return std::nullopt;
    reply.state = StartReply::State::NotRotating;
  } else if (state == "held") {
    const std::optional<HeldBy> heldBy = KeyOf(kHeldWords, detail);
    if (!heldBy) return std::nullopt;
    reply.state = StartReply::State::Held;
    reply.heldBy = *heldBy;
  } else if (state == "rotating") {
    if (detail.size() > kMaxCaptionBytes || HasLineBreakOrNul(detail)) return std::nullopt;
    reply.state = StartReply::State::Rotating;
    reply.caption = std::string(detail);
  } else {
    return std::nullopt;
  }
  return reply;
}

int ExitCodeOf(const StartReply& reply) {
  if (reply.state == StartReply::State::NotRotating) return kExitNotRotating;
  if (reply.answers == Kind::Status && reply.state == StartReply::State::Held) return kExitHeld;
  return kExitDone;
}

std::string StatusLine(const StartReply& reply) {
  switch (reply.state) {
    case StartReply::State::Rotating:
      return "rotating: " + reply.caption;
    case StartReply::State::Held:
      return "held: " + std::string(WordOf(kHeldWords, reply.heldBy));
    case StartReply::State::NotRotating:
      break;
  }
  return "not rotating";
}

StartReply CarryOut(Kind kind, RemoteTarget& target) {
  StartReply reply;
  reply.answers = kind;
  if (!target.Rotating()) {
    reply.state = StartReply::State::NotRotating;
    return reply;
  }
  switch (kind) {
    case Kind::Pause:
      target.Pause();
      break;
    case Kind::Resume:
      target.Resume();
      break;
    case Kind::Next:
      target.Next();
      break;
    default:
      break;
  }
  if (const std::optional<HeldBy> hold = target.Hold()) {
    reply.state = StartReply::State::Held;
    reply.heldBy = *hold;
  } else {
    reply.state = StartReply::State::Rotating;
    if (kind == Kind::Status) reply.caption = target.FrontCaption();
  }
  return reply;
}

}  // namespace gyrandel
