#pragma once
// What a link in the help may do. Only well-formed web and mail addresses go to the shell, and
// the viewer itself only reads HTML pages inside the help's own folder: a help file found beside
// a downloaded program must not be able to start anything or reach the network through a link.
#include <optional>
#include <string>
#include <string_view>

namespace gyrandel::html {

enum class ShellTarget {
  None,  // not for the shell: the viewer decides
  Web,   // an http:// or https:// address, opened as a URL
  Mail,  // a mailto: address
};

// Web: "http://" or "https://" (lower case, as written by the help's authors), then a host name,
// an optional ":port" (1 to 65535), then nothing or a path, query or fragment starting with '/',
// '?' or '#'. A host name is dot-separated labels of ASCII letters, digits and hyphens (1 to 63
// characters, no hyphen at either end), 253 characters at most: no user name, no IPv6 literal,
// no non-ASCII name (write it in its xn-- form).
// Mail: "mailto:" then one address, local@domain, where the local part is letters, digits and
// . _ + - (no dot at either end, no two in a row) and the domain follows the host rules; then
// nothing or '?' and header fields.
// Whatever follows the host or the address may only use the characters a URL allows unescaped
// (RFC 3986) and %XX escapes: no space, control character, quote or backslash. Neither written
// nor escaped may it hold a backslash or a control character, and no path segment may be "..".
ShellTarget ShellTargetOf(std::string_view target);

struct LocalLink {
  std::string file;    // empty: the current document
  std::string anchor;  // empty: the top
};

// Resolves a link the viewer follows itself. The target is split at '#'; its file part, with
// %XX escapes decoded, is taken relative to the folder of baseFile ("\" or "/" separated), and
// "." and ".." segments are folded. A "file:///X:/..." URL names its path directly.
// Answers nothing (the link is refused) unless the file is a .htm or .html file inside root (a
// folder, or a folder and its sub-folders). Refused without looking at any file: an absolute path,
// a "\\server\share" or other rooted path, a ':' (drive, scheme, stream) other than a file URL's
// drive, a file URL of any other form, characters Windows does not allow in file names, a
// segment ending in '.' or ' ' (Windows drops them, so the name checked would not be the name
// opened), a device name (CON, NUL, COM1, ...), and ".." beyond the top of the drive.
// An anchor alone (or an empty target) is always followed; root and baseFile do not matter then.
std::optional<LocalLink> ResolveLocalLink(std::string_view root, std::string_view baseFile,
                                          std::string_view target);

}  // namespace gyrandel::html
