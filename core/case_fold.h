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

// `text` with its ASCII letters in lower case and every other byte as it was: for the program's
// own names (options, settings keys), which are ASCII.
std::string LowerAscii(std::string_view text);

}  // namespace gyrandel
