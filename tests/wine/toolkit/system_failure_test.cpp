// A failed Win32 call reads to the user as it did when std::system_error carried it: the call's
// name, then the system's message for the code.
#include "toolkit/system_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

namespace gyrandel::toolkit {
namespace {

struct Case {
  DWORD code;
  const char* call;
};

class SystemFailureTest : public ::testing::TestWithParam<Case> {};

TEST_P(SystemFailureTest, WordedAsTheStandardSystemError) {
  const Case c = GetParam();
  const SystemFailure failure(c.code, c.call);
  const std::system_error standard =
      c.call ? std::system_error(static_cast<int>(c.code), std::system_category(), c.call)
             : std::system_error(static_cast<int>(c.code), std::system_category());
  EXPECT_EQ(std::string(failure.what()), std::string(standard.what()));
  EXPECT_EQ(failure.Code(), c.code);
}

// Codes our calls meet (a window class that is not there, a name held by another object, no
// memory, no access) and one the system has no message for.
INSTANTIATE_TEST_SUITE_P(
    Codes, SystemFailureTest,
    ::testing::Values(Case{ERROR_CANNOT_FIND_WND_CLASS, "SysListView32"},
                      Case{ERROR_INVALID_HANDLE, nullptr}, Case{ERROR_ACCESS_DENIED, nullptr},
                      Case{ERROR_NOT_ENOUGH_MEMORY, "CreateThread"},
                      Case{0x2000FFFF, "CreateWindowExW"}));

// The last case above takes the branch without a system message.
TEST(SystemFailureMessageTest, CodeWithoutMessage) {
  EXPECT_STREQ(SystemFailure(0x2000FFFF).what(), "Unknown error code");
}

}  // namespace
}  // namespace gyrandel::toolkit
