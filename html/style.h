#pragma once
// What each tag does to layout and text by default, and the attribute values the viewer reads
// (colours, font sizes, lengths).
#include <cstdint>
#include <optional>
#include <string_view>

#include "html/document.h"

namespace gyrandel::html {

// 0xRRGGBB.
using Color = std::uint32_t;

enum class Display : std::uint8_t { Inline, Block, ListItem, Table, Row, Cell, None };
enum class Align : std::uint8_t { Inherit, Left, Center, Right };

struct TagStyle {
  Display display = Display::Inline;
  // Vertical margins in quarters of the element's line height; collapsed with neighbours.
  std::uint8_t marginTopQuarters = 0;
  std::uint8_t marginBottomQuarters = 0;
  // Left indent in pixels at 96 DPI.
  std::uint8_t indent = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool mono = false;
  bool pre = false;
  // Font size in points, 0 = inherited; then changed by relativePoints.
  std::int8_t points = 0;
  std::int8_t relativePoints = 0;
  Align align = Align::Inherit;
};

const TagStyle& StyleOf(Tag tag);

// "#rrggbb", "rrggbb", "#rgb" or one of the sixteen HTML colour names (and a few more).
std::optional<Color> ParseColor(std::u16string_view text);

// <font size>: "1".."7" or "+n"/"-n" relative to 3; answers points given the base size.
std::optional<int> FontSizePoints(std::u16string_view text, int basePoints);

// A length: "120" (pixels) or "50%" of the reference.
std::optional<int> ParseLength(std::u16string_view text, int reference);

// A plain non-negative integer attribute, bounded.
std::optional<int> ParseCount(std::u16string_view text, int maximum);

}  // namespace gyrandel::html
