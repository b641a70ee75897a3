// The exe's own versions of the runtime's container failures: the texts the runtime would give,
// in an exception that is not one of the runtime's (which would bring its old string class back).
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Case {
  const char* name;
  std::function<void()> fail;
  const char* what;
};

TEST(LibraryThrowsTest, SameTextsInAnExceptionOfOurOwn) {
  const Case cases[] = {
      {"vector::at", [] { static_cast<void>(std::vector<int>(2).at(5)); },
       "vector::_M_range_check: __n (which is 5) >= this->size() (which is 2)"},
      {"string::substr", [] { static_cast<void>(std::string("abc").substr(7)); },
       "basic_string::substr: __pos (which is 7) > this->size() (which is 3)"},
      {"vector::reserve", [] { std::vector<int>().reserve(std::vector<int>().max_size() + 1); },
       "vector::reserve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.fail();
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::logic_error&) {
      ADD_FAILURE() << "the runtime's own exception";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.what);
    }
  }
}

}  // namespace
