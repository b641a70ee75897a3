#pragma once
// Digit-free names for fake windows: no handle text occurs inside another row's title.
#include <string>

namespace gyrandel::bench {

inline std::string Letters(int n) {
  std::string text;
  do {
    text += static_cast<char>('a' + n % 26);
    n /= 26;
  } while (n > 0);
  return text;
}

}  // namespace gyrandel::bench
