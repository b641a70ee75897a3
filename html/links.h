#pragma once
// What happens to a link target: web and mail links go to the shell, the rest the viewer follows
// itself (another local page, an anchor, or both).
#include <string>
#include <string_view>

namespace gyrandel::html {

// True when the target begins exactly (case-sensitive) with "http://" or "mailto:".
bool IsShellTarget(std::string_view target);

struct LocalLink {
  std::string file;    // empty: the current document
  std::string anchor;  // empty: the top
};

// Splits a target at '#' and resolves its file against the folder of baseFile ("\" or "/"
// separated); %XX escapes are decoded, "." and ".." segments folded.
LocalLink ResolveLocalLink(std::string_view baseFile, std::string_view target);

}  // namespace gyrandel::html
