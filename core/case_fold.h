#pragma once
// The one place where texts are made comparable without regard to letter case.
#include <string>
#include <string_view>

namespace gyrandel {

// The characters of a UTF-8 text, case-folded. Only ASCII letters fold for now; the callers
// compare the results and do not care how the folding is done, so full Unicode folding (which
// may turn one character into several) can replace it here alone. A byte that is not part of a
// valid UTF-8 sequence becomes a code point of its own (U+DC80..U+DCFF, never produced by valid
// text), so two different invalid texts never compare equal.
std::u32string FoldCase(std::string_view utf8);

// FoldCase's characters written back in UTF-8, an invalid byte as itself: for quick tests on
// bytes. Two texts have equal FoldCase exactly when they have equal FoldCaseUtf8, and a text
// whose FoldCase begins with, ends with or holds another's does the same with its bytes.
std::string FoldCaseUtf8(std::string_view utf8);

// FoldCaseUtf8 maps each byte on its own: this is what it does to one, for tests that need no
// folded copy.
constexpr char FoldCaseByte(char c) {
  // ASCII letters never occur inside a longer character's bytes, nor an invalid byte's.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace gyrandel
