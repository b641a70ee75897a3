#include "html/style.h"

#include <array>

namespace gyrandel::html {
namespace {

constexpr TagStyle Block(std::uint8_t top, std::uint8_t bottom) {
  TagStyle s;
  s.display = Display::Block;
  s.marginTopQuarters = top;
  s.marginBottomQuarters = bottom;
  return s;
}

constexpr TagStyle Heading(std::int8_t points, std::uint8_t margin) {
  TagStyle s = Block(margin, margin);
  s.bold = true;
  s.points = points;
  return s;
}

constexpr std::array<TagStyle, static_cast<size_t>(Tag::Count)> MakeTable() {
  std::array<TagStyle, static_cast<size_t>(Tag::Count)> t{};
  auto at = [&t](Tag tag) -> TagStyle& { return t[static_cast<size_t>(tag)]; };
  at(Tag::Document) = Block(0, 0);
  at(Tag::Html) = Block(0, 0);
  at(Tag::Body) = Block(0, 0);
  at(Tag::Head).display = Display::None;
  at(Tag::Title).display = Display::None;
  at(Tag::Meta).display = Display::None;
  at(Tag::Script).display = Display::None;
  at(Tag::Style).display = Display::None;
  at(Tag::P) = Block(4, 4);
  at(Tag::Div) = Block(0, 0);
  at(Tag::Center) = Block(0, 0);
  at(Tag::Center).align = Align::Center;
  at(Tag::H1) = Heading(18, 3);
  at(Tag::H2) = Heading(14, 3);
  at(Tag::H3) = Heading(12, 4);
  at(Tag::H4) = Heading(10, 5);
  at(Tag::H5) = Heading(9, 5);
  at(Tag::H6) = Heading(8, 6);
  at(Tag::B).bold = true;
  at(Tag::Strong).bold = true;
  at(Tag::I).italic = true;
  at(Tag::Em).italic = true;
  at(Tag::Cite).italic = true;
  at(Tag::Var).italic = true;
  at(Tag::U).underline = true;
  at(Tag::S).strike = true;
  at(Tag::Strike).strike = true;
  at(Tag::Tt).mono = true;
  at(Tag::Code).mono = true;
  at(Tag::Kbd).mono = true;
  at(Tag::Samp).mono = true;
  at(Tag::Small).relativePoints = -1;
  at(Tag::Big).relativePoints = 2;
  at(Tag::Sub).relativePoints = -2;
  at(Tag::Sup).relativePoints = -2;
  at(Tag::Pre) = Block(4, 4);
  at(Tag::Pre).mono = true;
  at(Tag::Pre).pre = true;
  at(Tag::Ul) = Block(4, 4);
  at(Tag::Ul).indent = 32;
  at(Tag::Ol) = Block(4, 4);
  at(Tag::Ol).indent = 32;
  at(Tag::Li) = Block(0, 0);
  at(Tag::Li).display = Display::ListItem;
  at(Tag::Dl) = Block(4, 4);
  at(Tag::Dt) = Block(0, 0);
  at(Tag::Dd) = Block(0, 0);
  at(Tag::Dd).indent = 32;
  at(Tag::Hr) = Block(2, 2);
  at(Tag::Blockquote) = Block(4, 4);
  at(Tag::Blockquote).indent = 32;
  at(Tag::Address) = Block(0, 0);
  at(Tag::Address).italic = true;
  at(Tag::Table) = Block(0, 0);
  at(Tag::Table).display = Display::Table;
  at(Tag::Caption) = Block(0, 0);
  at(Tag::Caption).align = Align::Center;
  at(Tag::Tr).display = Display::Row;
  at(Tag::Td).display = Display::Cell;
  at(Tag::Th).display = Display::Cell;
  at(Tag::Th).bold = true;
  at(Tag::Th).align = Align::Center;
  at(Tag::Thead) = Block(0, 0);
  at(Tag::Tbody) = Block(0, 0);
  at(Tag::Tfoot) = Block(0, 0);
  return t;
}

constexpr auto kStyles = MakeTable();

struct NamedColor {
  std::u16string_view name;
  Color color;
};

constexpr NamedColor kColorNames[] = {
    {u"black", 0x000000}, {u"silver", 0xC0C0C0}, {u"gray", 0x808080},   {u"grey", 0x808080},
    {u"white", 0xFFFFFF}, {u"maroon", 0x800000}, {u"red", 0xFF0000},    {u"purple", 0x800080},
    {u"fuchsia", 0xFF00FF}, {u"green", 0x008000}, {u"lime", 0x00FF00},  {u"olive", 0x808000},
    {u"yellow", 0xFFFF00}, {u"navy", 0x000080},  {u"blue", 0x0000FF},   {u"teal", 0x008080},
    {u"aqua", 0x00FFFF},  {u"orange", 0xFFA500}, {u"brown", 0xA52A2A},  {u"darkblue", 0x00008B},
    {u"darkred", 0x8B0000}, {u"darkgreen", 0x006400}, {u"lightgrey", 0xD3D3D3},
    {u"lightgray", 0xD3D3D3}, {u"lightyellow", 0xFFFFE0}, {u"ivory", 0xFFFFF0},
};

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }

std::u16string_view Trim(std::u16string_view t) {
  while (!t.empty() && (t.front() == u' ' || t.front() == u'\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == u' ' || t.back() == u'\t')) t.remove_suffix(1);
  return t;
}

int Hex(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  c = Lower(c);
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

std::optional<int> Digits(std::u16string_view t, int maximum) {
  if (t.empty()) return std::nullopt;
  long value = 0;
  size_t i = 0;
  for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
    value = value * 10 + (t[i] - u'0');
    if (value > maximum) value = maximum;
  }
  if (i == 0) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

const TagStyle& StyleOf(Tag tag) { return kStyles[static_cast<size_t>(tag)]; }

std::optional<Color> ParseColor(std::u16string_view text) {
  text = Trim(text);
  for (const auto& named : kColorNames) {
    if (named.name.size() != text.size()) continue;
    bool same = true;
    for (size_t i = 0; i < text.size() && same; ++i) same = Lower(text[i]) == named.name[i];
    if (same) return named.color;
  }
  if (!text.empty() && text.front() == u'#') text.remove_prefix(1);
  if (text.size() == 3) {
    Color c = 0;
    for (char16_t ch : text) {
      int h = Hex(ch);
      if (h < 0) return std::nullopt;
      c = (c << 8) | static_cast<Color>(h * 17);
    }
    return c;
  }
  if (text.size() != 6) return std::nullopt;
  Color c = 0;
  for (char16_t ch : text) {
    int h = Hex(ch);
    if (h < 0) return std::nullopt;
    c = (c << 4) | static_cast<Color>(h);
  }
  return c;
}

std::optional<int> FontSizePoints(std::u16string_view text, int basePoints) {
  // Sizes 1..7 relative to the base size 3, in the proportions browsers use.
  static constexpr int kPercent[7] = {63, 82, 100, 113, 150, 200, 300};
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  int sign = 0;
  if (text.front() == u'+' || text.front() == u'-') {
    sign = text.front() == u'+' ? 1 : -1;
    text.remove_prefix(1);
  }
  auto n = Digits(text, 100);
  if (!n) return std::nullopt;
  int size = sign == 0 ? *n : 3 + sign * *n;
  size = size < 1 ? 1 : size > 7 ? 7 : size;
  return (basePoints * kPercent[size - 1] + 50) / 100;
}

std::optional<int> ParseLength(std::u16string_view text, int reference) {
  text = Trim(text);
  auto n = Digits(text, 100000);
  if (!n) return std::nullopt;
  if (text.back() == u'%') return static_cast<int>(static_cast<long long>(reference) * *n / 100);
  return n;
}

std::optional<int> ParseCount(std::u16string_view text, int maximum) {
  return Digits(Trim(text), maximum);
}

}  // namespace gyrandel::html
