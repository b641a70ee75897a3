// What a later start and the running copy say to each other: every request and answer survives
// the trip, and bytes that are not ours are refused, whoever sent them.
#include "core/start_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gyrandel {
namespace {

using namespace std::string_view_literals;
using Kind = StartRequest::Kind;
using State = StartReply::State;

TEST(StartRequestTest, RoundTripsEveryKind) {
  const StartRequest requests[] = {
      {Kind::Rotate, "", 0},
      {Kind::Rotate, "C:\\Screens\\lobby \xC3\xA9t\xC3\xA9.ini", 0},
      {Kind::Close, "", 0},
      {Kind::Show, "D:\\x.ini", 0},
      {Kind::Show, "", 0},
      {Kind::Pause, "", 1},
      {Kind::Resume, "", 0x10052},
      {Kind::Next, "", 0xFFFFFFFFu},
      {Kind::Status, "", 65538},
  };
  for (const StartRequest& request : requests) {
    const std::optional<StartRequest> decoded = DecodeStartRequest(EncodeStartRequest(request));
    ASSERT_TRUE(decoded.has_value()) << EncodeStartRequest(request);
    EXPECT_EQ(*decoded, request);
  }
  // The bytes as earlier versions wrote them.
  EXPECT_EQ(EncodeStartRequest({Kind::Rotate, "C:\\a.ini", 0}), "rotate\nC:\\a.ini");
  EXPECT_EQ(EncodeStartRequest({Kind::Status, "", 1234}), "status\n1234");
}

TEST(StartRequestTest, RefusesBytesThatAreNoRequest) {
  for (std::string_view bytes :
       {""sv, "rotate"sv, "Rotate\n"sv, "open\n"sv, "show"sv, "close"sv, "rotate\na\nb"sv,
        "rotate\na\0b"sv, "\nrotate"sv, "rotate\na\rb"sv,
        // An answered request needs a reply window: decimal, not zero, within 32 bits.
        "status\n"sv, "pause\n0"sv, "next\n-5"sv, "next\n+5"sv, "resume\n 5"sv, "status\n5 "sv,
        "status\n0x10"sv, "status\n4294967296"sv, "status\n99999999999"sv, "pause\n12\n"sv,
        "status\nC:\\a.ini"sv})
    EXPECT_FALSE(DecodeStartRequest(bytes).has_value()) << bytes;
}

TEST(StartReplyTest, RoundTripsEveryState) {
  const StartReply replies[] = {
      {Kind::Status, State::Rotating, HeldBy::User, "Untitled - Notepad"},
      {Kind::Status, State::Rotating, HeldBy::User, "Caf\xC3\xA9 \xC3\x9C" "berwachung \xE6\x97\xA5"},
      {Kind::Status, State::Rotating, HeldBy::User, ""},
      {Kind::Status, State::NotRotating, HeldBy::User, ""},
      {Kind::Status, State::Held, HeldBy::User, ""},
      {Kind::Status, State::Held, HeldBy::InUse, ""},
      {Kind::Status, State::Held, HeldBy::SessionLocked, ""},
      {Kind::Status, State::Held, HeldBy::OutsideHours, ""},
      {Kind::Status, State::Held, HeldBy::OwnWindow, ""},
      {Kind::Pause, State::Held, HeldBy::User, ""},
      {Kind::Resume, State::Rotating, HeldBy::User, ""},
      {Kind::Next, State::NotRotating, HeldBy::User, ""},
  };
  for (const StartReply& reply : replies) {
    const std::optional<StartReply> decoded = DecodeStartReply(EncodeStartReply(reply));
    ASSERT_TRUE(decoded.has_value()) << EncodeStartReply(reply);
    EXPECT_EQ(*decoded, reply);
  }
}

TEST(StartReplyTest, ACaptionStaysOneLineWithinTheBound) {
  const std::string e = "\xC3\xA9";  // two bytes
  const StartReply reply{Kind::Status, State::Rotating, HeldBy::User,
                         "a\r\nb\nc" + std::string(1, '\0') + std::string(2000, 'x')};
  const std::optional<StartReply> decoded = DecodeStartReply(EncodeStartReply(reply));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->caption.substr(0, 7), "a  b c ");
  EXPECT_LE(decoded->caption.size(), 1024u);
  // Cut where a character ends, never inside one.
  std::string accents;
  while (accents.size() < 1500) accents += e;
  const std::string cut =
      DecodeStartReply(EncodeStartReply({Kind::Status, State::Rotating, HeldBy::User, "x" + accents}))
          .value()
          .caption;
  EXPECT_LE(cut.size(), 1024u);
  EXPECT_EQ((cut.size() - 1) % 2, 0u) << "cut inside a character";
}

TEST(StartReplyTest, RefusesBytesThatAreNoReply) {
  for (std::string_view bytes :
       {""sv, "status"sv, "status\nrotating"sv, "status\nspinning\n"sv, "rotate\nrotating\nx"sv,
        "show\nnot rotating\n"sv, "close\nheld\nin use"sv, "Status\nrotating\nx"sv,
        "status\nnot rotating\nx"sv, "status\nheld\n"sv, "status\nheld\nasleep"sv,
        "status\nheld\nin use\n"sv, "status\nrotating\na\nb"sv, "status\nrotating\na\rb"sv,
        "status\nrotating\na\0b"sv})
    EXPECT_FALSE(DecodeStartReply(bytes).has_value()) << bytes;
  EXPECT_FALSE(DecodeStartReply("status\nrotating\n" + std::string(1025, 'x')).has_value());
  EXPECT_FALSE(DecodeStartReply("status\nrotating\n" + std::string(5000, 'x')).has_value());
}

TEST(StartReplyTest, ExitCodesAndStatusLines) {
  struct Case {
    StartReply reply;
    int exitCode;
    std::string line;
  };
  const Case cases[] = {
      {{Kind::Status, State::Rotating, HeldBy::User, "Helper Alpha"}, 0, "rotating: Helper Alpha"},
      {{Kind::Status, State::NotRotating, HeldBy::User, ""}, 4, "not rotating"},
      {{Kind::Status, State::Held, HeldBy::User, ""}, 5, "held: paused by the user"},
      {{Kind::Status, State::Held, HeldBy::InUse, ""}, 5, "held: in use"},
      {{Kind::Status, State::Held, HeldBy::SessionLocked, ""}, 5, "held: session locked"},
      {{Kind::Status, State::Held, HeldBy::OutsideHours, ""}, 5, "held: outside hours"},
      {{Kind::Status, State::Held, HeldBy::OwnWindow, ""}, 5, "held: settings open"},
      // The others say only whether there was anything to act on.
      {{Kind::Pause, State::Held, HeldBy::User, ""}, 0, "held: paused by the user"},
      {{Kind::Resume, State::Rotating, HeldBy::User, ""}, 0, "rotating: "},
      {{Kind::Resume, State::Held, HeldBy::SessionLocked, ""}, 0, "held: session locked"},
      {{Kind::Next, State::NotRotating, HeldBy::User, ""}, 4, "not rotating"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ExitCodeOf(c.reply), c.exitCode);
    EXPECT_EQ(StatusLine(c.reply), c.line);
  }
}

// The running copy as a fake: what was asked of it, and the state it answers.
class FakeTarget : public RemoteTarget {
 public:
  bool rotating = true;
  std::optional<HeldBy> hold;
  std::vector<std::string> calls;
  bool Rotating() const override { return rotating; }
  void Pause() override {
    calls.push_back("pause");
    hold = HeldBy::User;
  }
  void Resume() override {
    calls.push_back("resume");
    if (hold == HeldBy::User) hold.reset();
  }
  void Next() override { calls.push_back("next"); }
  std::optional<HeldBy> Hold() const override { return hold; }
  std::string FrontCaption() const override { return "Helper Beta"; }
};

TEST(CarryOutTest, ActsOnlyWhileRotatingAndAnswersTheStateAfterwards) {
  struct Case {
    const char* name;
    Kind kind;
    bool rotating;
    std::optional<HeldBy> holdBefore;
    std::vector<std::string> calls;
    StartReply reply;
  };
  const Case cases[] = {
      {"pause", Kind::Pause, true, std::nullopt, {"pause"}, {Kind::Pause, State::Held, HeldBy::User, ""}},
      {"resume", Kind::Resume, true, HeldBy::User, {"resume"}, {Kind::Resume, State::Rotating, HeldBy::User, ""}},
      {"resume while locked", Kind::Resume, true, HeldBy::SessionLocked, {"resume"},
       {Kind::Resume, State::Held, HeldBy::SessionLocked, ""}},
      {"next", Kind::Next, true, std::nullopt, {"next"}, {Kind::Next, State::Rotating, HeldBy::User, ""}},
      {"status", Kind::Status, true, std::nullopt, {}, {Kind::Status, State::Rotating, HeldBy::User, "Helper Beta"}},
      {"status held", Kind::Status, true, HeldBy::InUse, {}, {Kind::Status, State::Held, HeldBy::InUse, ""}},
      {"pause while shown", Kind::Pause, false, std::nullopt, {}, {Kind::Pause, State::NotRotating, HeldBy::User, ""}},
      {"next while shown", Kind::Next, false, std::nullopt, {}, {Kind::Next, State::NotRotating, HeldBy::User, ""}},
      {"status while shown", Kind::Status, false, std::nullopt, {}, {Kind::Status, State::NotRotating, HeldBy::User, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTarget target;
    target.rotating = c.rotating;
    target.hold = c.holdBefore;
    EXPECT_EQ(CarryOut(c.kind, target), c.reply);
    EXPECT_EQ(target.calls, c.calls);
  }
}

}  // namespace
}  // namespace gyrandel
