#include "settings/seconds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace gyrandel {
namespace {

struct FieldCase {
  std::string_view field;
  std::optional<int> seconds;
};

TEST(SecondsOnEnter, ReadsTheFieldWithFourAsFallback) {
  const FieldCase cases[] = {
      {"", 4},  {"0", 4},  {"00", 4}, {"15", 15}, {"99", 99}, {"abc", 4},
      {"1", 1}, {"07", 7}, {"1a", 4}, {" 5", 4},  {"-5", 4},  {"+8", 8},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(SecondsOnEnter(c.field), *c.seconds) << "field '" << c.field << "'";
  }
}

TEST(StrictSeconds, RejectsWhatIsNotAnIntegerAndNeverStopsTheRotation) {
  const FieldCase cases[] = {
      {"", std::nullopt},
      {"0", 4},
      {"00", 4},
      {"4", 4},
      {"1", 1},
      {"x", std::nullopt},
      {"99", 99},
      {"-1", 4},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(StrictSeconds(c.field), c.seconds) << "field '" << c.field << "'";
  }
}

TEST(SelectorValueSetsInterval, OnlyFromTwoToTwenty) {
  const struct {
    int value;
    bool sets;
  } cases[] = {{0, false}, {1, false}, {2, true}, {11, true}, {20, true}, {21, false}, {99, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(SelectorValueSetsInterval(c.value), c.sets) << "value " << c.value;
  }
}

}  // namespace
}  // namespace gyrandel
