// The help file that ships beside the program, laid out as the viewer lays it out.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "fake_measurer.h"

namespace gyrandel::html::testing {
namespace {

std::string HelpFile() {
  std::ifstream in(GYRANDEL_HELP_FILE, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

double Luminance(Color color) {
  auto channel = [](unsigned value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((color >> 16) & 0xFF) + 0.7152 * channel((color >> 8) & 0xFF) +
         0.0722 * channel(color & 0xFF);
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double Contrast(Color a, Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every line of the help is as large as the viewer's body text and stands out from the page
// as ordinary text should (WCAG's 4.5 to 1), the footer included.
TEST(HelpFile, EveryRunIsLegible) {
  const std::string page = HelpFile();
  ASSERT_FALSE(page.empty()) << GYRANDEL_HELP_FILE;
  const DisplayList list = LayOut(page, 543);
  ASSERT_FALSE(list.runs.empty());
  const Color background = list.background.value_or(0xFFFFFF);
  const FontKey body{};
  bool footer = false;
  for (const TextRun& run : list.runs) {
    const std::string text = Utf8(run.text);
    footer = footer || text.find("\xC2\xA9") != std::string::npos;
    EXPECT_GE(run.font.points, body.points) << '"' << text << '"';
    const Color ink = run.color == kDefaultColor ? 0x000000 : run.color;
    EXPECT_GE(Contrast(ink, background), 4.5) << '"' << text << '"' << std::hex << " ink " << ink;
  }
  EXPECT_TRUE(footer) << "no copyright line";
}

}  // namespace
}  // namespace gyrandel::html::testing
