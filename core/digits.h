#pragma once
// The one reader of plain decimal numbers: window handles in list rows, rule seconds, the
// settings file's values, monitor numbers.
#include <cstdint>
#include <optional>
#include <string_view>

namespace gyrandel {

// The value of `text` when it is ASCII digits alone (not empty: no sign, no blanks) and at most
// `maximum`; nullopt otherwise. Reading stops once the value passes `maximum`, so no length of
// text can overflow it.
std::optional<std::uint32_t> ParseDigits(std::string_view text, std::uint32_t maximum);

}  // namespace gyrandel
