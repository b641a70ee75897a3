#include "core/case_fold.h"

#include <cstddef>
#include <cstdint>

namespace gyrandel {

namespace {

char32_t InvalidByte(unsigned char byte) { return 0xDC00u + byte; }

// Decodes one character at text[at]; sets length to the bytes it took.
char32_t DecodeAt(std::string_view text, std::size_t at, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t count = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 1;
    value = lead & 0x1Fu;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 2;
    value = lead & 0x0Fu;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 3;
    value = lead & 0x07u;
    smallest = 0x10000;
  } else {
    return InvalidByte(lead);
  }
  if (at + count >= text.size()) return InvalidByte(lead);
  for (std::size_t i = 1; i <= count; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0u) != 0x80u) return InvalidByte(lead);
    value = (value << 6) | (next & 0x3Fu);
  }
  // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not characters.
  if (value < smallest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    return InvalidByte(lead);
  }
  length = count + 1;
  return value;
}

char32_t FoldOne(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

}  // namespace

std::u32string FoldCase(std::string_view utf8) {
  std::u32string folded;
  folded.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t length = 1;
    folded.push_back(FoldOne(DecodeAt(utf8, at, length)));
    at += length;
  }
  return folded;
}

std::string FoldCaseUtf8(std::string_view utf8) {
  std::string folded(utf8);
  for (char& c : folded) c = FoldCaseByte(c);
  return folded;
}

}  // namespace gyrandel
