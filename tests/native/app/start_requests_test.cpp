// Later copies' requests as the running copy receives them: which bytes are a request, the wait
// while a modal box is open, and what each kind does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/start_requests.h"
#include "ui/start_options.h"

namespace gyrandel {
namespace {

class FakeTarget final : public StartRequestTarget {
 public:
  bool takesRequests = true;
  int posts = 0;
  std::vector<std::string> done;  // "rotate", "close", "log <event>: <details>"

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
    return requests.Receive(kStartRequestMarker, EncodeStartRequest({kind, std::move(path)}));
  }

  FakeTarget target;
  StartRequests requests{target};
};

TEST_F(StartRequestsTest, OnlyOurMarkerWithARequestsBytesIsTaken) {
  const std::string rotate = EncodeStartRequest({StartRequest::Kind::Rotate, {}});
  EXPECT_FALSE(requests.Receive(kStartRequestMarker + 1, rotate));
  EXPECT_FALSE(requests.Receive(kStartRequestMarker, "not a request"));
  EXPECT_FALSE(requests.Receive(kStartRequestMarker, ""));
  EXPECT_FALSE(requests.Receive(kStartRequestMarker,
                                EncodeStartRequest({StartRequest::Kind::Rotate,
                                                    std::string(kMaxStartRequestBytes, 'p')})));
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

}  // namespace
}  // namespace gyrandel
