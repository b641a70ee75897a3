// Later copies' requests as the running copy receives them: which bytes are a request, the wait
// while a modal box is open, and what each kind does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/start_requests.h"
#include "ui/start_options.h"

namespace gyrandel {
namespace {

// The rotation as /pause, /resume, /next and /status find it: shown or in the tray, paused or not.
class FakeRemote final : public RemoteTarget {
 public:
  bool rotating = true;
  bool paused = false;
  int nexts = 0;
  bool Rotating() const override { return rotating; }
  void Pause() override { paused = true; }
  void Resume() override { paused = false; }
  void Next() override { ++nexts; }
  std::optional<HeldBy> Hold() const override {
    return paused ? std::optional(HeldBy::User) : std::nullopt;
  }
  std::string FrontCaption() const override { return "Helper Alpha"; }
};

class FakeTarget final : public StartRequestTarget {
 public:
  bool takesRequests = true;
  int posts = 0;
  std::vector<std::string> done;  // "rotate", "close", "log <event>: <details>"
  FakeRemote remote;
  // The answers, each with the reply window it went to.
  std::vector<std::pair<std::uint32_t, StartReply>> answers;
  RemoteTarget& Remote() override { return remote; }
  void Answer(std::uint32_t replyWindow, const StartReply& reply) override {
    answers.emplace_back(replyWindow, reply);
  }

  bool TakesRequests() const override { return takesRequests; }
  void PostRun() override { ++posts; }
  void Show() override { done.push_back("show"); }
  void Rotate() override { done.push_back("rotate"); }
  void Close() override { done.push_back("close"); }
  void Log(std::string_view event, std::string_view details) override {
    done.push_back("log " + std::string(event) + ": " + std::string(details));
  }
};

class StartRequestsTest : public testing::Test {
 protected:
  bool Send(StartRequest::Kind kind, std::string path = {}) {
    return requests.Receive(kStartRequestMarker, EncodeStartRequest({kind, std::move(path), 0}));
  }
  bool Ask(StartRequest::Kind kind, std::uint32_t replyWindow) {
    return requests.Receive(kStartRequestMarker, EncodeStartRequest({kind, {}, replyWindow}));
  }

  FakeTarget target;
  StartRequests requests{target};
};

TEST_F(StartRequestsTest, OnlyOurMarkerWithARequestsBytesIsTaken) {
  const std::string rotate = EncodeStartRequest({StartRequest::Kind::Rotate, {}, 0});
  EXPECT_FALSE(requests.Receive(kStartRequestMarker + 1, rotate));
  EXPECT_FALSE(requests.Receive(kStartRequestMarker, "not a request"));
  EXPECT_FALSE(requests.Receive(kStartRequestMarker, ""));
  EXPECT_FALSE(requests.Receive(kStartRequestMarker,
                                EncodeStartRequest({StartRequest::Kind::Rotate,
                                                    std::string(kMaxStartRequestBytes, 'p'), 0})));
  // An answered request without its reply window.
  EXPECT_FALSE(requests.Receive(kStartRequestMarker, "status\n"));
  EXPECT_EQ(target.posts, 0);
  requests.Run();
  EXPECT_TRUE(target.done.empty());
  EXPECT_TRUE(requests.Receive(kStartRequestMarker, rotate));
}

TEST_F(StartRequestsTest, EachKindIsCarriedOutFromThePostNotWhereItArrives) {
  ASSERT_TRUE(Send(StartRequest::Kind::Rotate));
  EXPECT_EQ(target.posts, 1);
  EXPECT_TRUE(target.done.empty()) << "a sent message arrives inside any loop, a box's too";
  requests.Run();
  EXPECT_EQ(target.done, std::vector<std::string>{"rotate"});
  // A show stops the rotation as the tray icon does, from the post too.
  ASSERT_TRUE(Send(StartRequest::Kind::Show));
  EXPECT_EQ(target.posts, 2);
  EXPECT_EQ(target.done.size(), 1u);
  requests.Run();
  EXPECT_EQ(target.done, (std::vector<std::string>{"rotate", "show"}));
}

TEST_F(StartRequestsTest, ALaterCopysSettingsPathIsLoggedAndNotUsed) {
  ASSERT_TRUE(Send(StartRequest::Kind::Show, "C:\\other\\Gyrandel.ini"));
  EXPECT_EQ(target.done, std::vector<std::string>{
                             "log error: a second start's /settings was not used: "
                             "C:\\other\\Gyrandel.ini"});
}

TEST_F(StartRequestsTest, RequestsWaitWhileABoxIsOpenAndGoOnInOrderWhenItCloses) {
  target.takesRequests = false;
  Send(StartRequest::Kind::Rotate);
  Send(StartRequest::Kind::Rotate);
  requests.Run();
  EXPECT_TRUE(target.done.empty());
  target.takesRequests = true;
  const int posts = target.posts;
  requests.WindowEnabled();
  EXPECT_EQ(target.posts, posts + 1);
  requests.Run();
  EXPECT_EQ(target.done, (std::vector<std::string>{"rotate", "rotate"}));
  // Nothing left: a box that closes later asks for no run.
  requests.WindowEnabled();
  EXPECT_EQ(target.posts, posts + 1);
}

TEST_F(StartRequestsTest, ACloseEndsTheQueue) {
  target.takesRequests = false;
  Send(StartRequest::Kind::Rotate);
  Send(StartRequest::Kind::Close);
  Send(StartRequest::Kind::Rotate);
  target.takesRequests = true;
  requests.Run();
  EXPECT_EQ(target.done, (std::vector<std::string>{"rotate", "close"}));
  requests.Run();
  EXPECT_EQ(target.done.size(), 2u);
}

TEST_F(StartRequestsTest, AnsweredRequestsWaitForABoxTooAndAnswerToTheirOwnWindow) {
  using Kind = StartRequest::Kind;
  using State = StartReply::State;
  target.takesRequests = false;
  ASSERT_TRUE(Ask(Kind::Pause, 11));
  ASSERT_TRUE(Ask(Kind::Status, 12));
  requests.Run();
  EXPECT_TRUE(target.answers.empty()) << "answered under an open box";
  EXPECT_FALSE(target.remote.paused);
  target.takesRequests = true;
  requests.Run();
  ASSERT_TRUE(Ask(Kind::Next, 13));
  ASSERT_TRUE(Ask(Kind::Resume, 14));
  requests.Run();
  target.remote.rotating = false;
  ASSERT_TRUE(Ask(Kind::Status, 15));
  requests.Run();
  const std::vector<std::pair<std::uint32_t, StartReply>> expected = {
      {11, {Kind::Pause, State::Held, HeldBy::User, ""}},
      {12, {Kind::Status, State::Held, HeldBy::User, ""}},
      {13, {Kind::Next, State::Held, HeldBy::User, ""}},
      {14, {Kind::Resume, State::Rotating, HeldBy::User, ""}},
      {15, {Kind::Status, State::NotRotating, HeldBy::User, ""}},
  };
  EXPECT_EQ(target.answers, expected);
  EXPECT_EQ(target.remote.nexts, 1);
}

}  // namespace
}  // namespace gyrandel
