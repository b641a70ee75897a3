// The runtime's failures in a program linked as gyrandel.exe is: each one arrives as the standard
// type that names it, so a catch clause written for that type works in the exe as it does here.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum class Kind { InvalidArgument, OutOfRange, LengthError };

struct Case {
  const char* name;
  std::function<void()> fail;
  Kind kind;
  const char* what;
};

TEST(StandardExceptions, TheRuntimesFailuresArriveAsTheirStandardTypes) {
  const Case cases[] = {
      {"stoi of no number", [] { static_cast<void>(std::stoi("x")); }, Kind::InvalidArgument,
       "stoi"},
      {"stoi past int", [] { static_cast<void>(std::stoi("99999999999")); }, Kind::OutOfRange,
       "stoi"},
      {"vector::at", [] { static_cast<void>(std::vector<int>(2).at(5)); }, Kind::OutOfRange,
       "vector::_M_range_check: __n (which is 5) >= this->size() (which is 2)"},
      {"string::substr", [] { static_cast<void>(std::string("abc").substr(7)); },
       Kind::OutOfRange, "basic_string::substr: __pos (which is 7) > this->size() (which is 3)"},
      {"vector::reserve", [] { std::vector<int>().reserve(std::vector<int>().max_size() + 1); },
       Kind::LengthError, "vector::reserve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kind caught{};
    std::string what;
    try {
      c.fail();
      ADD_FAILURE() << "nothing thrown";
      continue;
    } catch (const std::invalid_argument& e) {
      caught = Kind::InvalidArgument;
      what = e.what();
    } catch (const std::out_of_range& e) {
      caught = Kind::OutOfRange;
      what = e.what();
    } catch (const std::length_error& e) {
      caught = Kind::LengthError;
      what = e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not a standard type of its kind: " << e.what();
      continue;
    }
    EXPECT_EQ(static_cast<int>(caught), static_cast<int>(c.kind));
    EXPECT_EQ(what, c.what);
    // Each is a logic error too, as the standard has it.
    EXPECT_THROW(c.fail(), std::logic_error);
  }
}

}  // namespace
