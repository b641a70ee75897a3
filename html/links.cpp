#include "html/links.h"

#include <algorithm>
#include <vector>

namespace gyrandel::html {
namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";
constexpr std::string_view kMailto = "mailto:";
constexpr size_t kMaxHostName = 253;
constexpr size_t kMaxLabel = 63;
constexpr size_t kMaxLocalPart = 64;
constexpr std::string_view kShare = "\\\\";

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsEscape(std::string_view text, size_t i) {
  return text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsEscape(text, i)) {
      out.push_back(static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); }
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// --- shell targets -------------------------------------------------------------------------------

bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostName) return false;
  for (std::string_view label : Split(host, '.')) {
    if (label.empty() || label.size() > kMaxLabel || label.front() == '-' || label.back() == '-') {
      return false;
    }
    for (char c : label) {
      if (!IsAsciiAlnum(c) && c != '-') return false;
    }
  }
  return true;
}

bool IsPort(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  int value = 0;
  for (char c : port) {
    if (!IsAsciiDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

// The characters RFC 3986 allows unescaped anywhere after the authority.
bool IsUrlCharacter(char c) {
  return IsAsciiAlnum(c) || std::string_view("-._~:/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos;
}

// What follows the host (or the mail address): empty, or a path, query or fragment.
bool IsCleanRest(std::string_view rest) {
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%') {
      if (!IsEscape(rest, i)) return false;
      i += 2;
    } else if (!IsUrlCharacter(rest[i])) {
      return false;
    }
  }
  const std::string decoded = Unescape(rest);
  for (char c : decoded) {
    if (IsControl(c) || c == '\\') return false;
  }
  // Path segments, escapes decoded ("%2e%2e" and "%2F" included).
  const std::string path = Unescape(rest.substr(0, rest.find_first_of("?#")));
  for (std::string_view segment : Split(path, '/')) {
    if (segment == "..") return false;
  }
  return true;
}

bool IsWebAddress(std::string_view target) {
  std::string_view rest;
  if (target.starts_with(kHttp)) {
    rest = target.substr(kHttp.size());
  } else if (target.starts_with(kHttps)) {
    rest = target.substr(kHttps.size());
  } else {
    return false;
  }
  const size_t end = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view host = rest.substr(0, end);
  const size_t colon = host.find(':');
  if (colon != std::string_view::npos) {
    if (!IsPort(host.substr(colon + 1))) return false;
    host = host.substr(0, colon);
  }
  return IsHostName(host) && IsCleanRest(rest.substr(end));
}

bool IsLocalPart(std::string_view local) {
  if (local.empty() || local.size() > kMaxLocalPart || local.front() == '.' || local.back() == '.' ||
      local.find("..") != std::string_view::npos) {
    return false;
  }
  for (char c : local) {
    if (!IsAsciiAlnum(c) && c != '.' && c != '_' && c != '+' && c != '-') return false;
  }
  return true;
}

bool IsMailAddress(std::string_view target) {
  if (!target.starts_with(kMailto)) return false;
  std::string_view rest = target.substr(kMailto.size());
  const size_t end = std::min(rest.find('?'), rest.size());
  const std::string_view address = rest.substr(0, end);
  const size_t at = address.find('@');
  if (at == std::string_view::npos) return false;
  return IsLocalPart(address.substr(0, at)) && IsHostName(address.substr(at + 1)) &&
         IsCleanRest(rest.substr(end));
}

// --- local links ---------------------------------------------------------------------------------

// A path split into what comes before its first segment and its segments.
struct SplitPath {
  std::string prefix;  // "C:", "\\" for a share, "" otherwise
  bool rooted = false;
  std::vector<std::string> parts;
};

// Folds "." and ".."; nothing when ".." would go above the top.
std::optional<SplitPath> Fold(std::string_view path) {
  SplitPath split;
  size_t start = 0;
  if (path.size() >= 2 && IsAsciiAlpha(path[0]) && path[1] == ':') {
    split.prefix = {path[0], ':'};
    start = 2;
    split.rooted = start < path.size() && IsSeparator(path[start]);
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // A share: the server and share names follow as the first two segments.
    split.prefix = kShare;
    start = 2;
  } else {
    split.rooted = !path.empty() && IsSeparator(path[0]);
  }
  std::string part;
  for (size_t i = start; i <= path.size(); ++i) {
    if (i < path.size() && !IsSeparator(path[i])) {
      part.push_back(path[i]);
      continue;
    }
    if (part == "..") {
      if (split.parts.empty()) return std::nullopt;
      split.parts.pop_back();
    } else if (!part.empty() && part != ".") {
      split.parts.push_back(part);
    }
    part.clear();
  }
  return split;
}

bool IsDeviceName(std::string_view segment) {
  std::string_view base = segment.substr(0, segment.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (std::string_view device : {"con", "prn", "aux", "nul", "conin$", "conout$"}) {
    if (EqualNoCase(base, device)) return true;
  }
  return base.size() == 4 && (StartsWithNoCase(base, "com") || StartsWithNoCase(base, "lpt")) &&
         IsAsciiDigit(base[3]);
}

bool IsAllowedSegment(std::string_view segment) {
  return segment.back() != '.' && segment.back() != ' ' && !IsDeviceName(segment);
}

// Characters Windows does not allow in a file name (':' is checked apart).
bool IsAllowedPathCharacter(char c) {
  return !IsControl(c) && std::string_view("<>\"|?*").find(c) == std::string_view::npos;
}

bool Inside(const SplitPath& path, const SplitPath& root) {
  if (!EqualNoCase(path.prefix, root.prefix) || path.rooted != root.rooted ||
      path.parts.size() <= root.parts.size()) {
    return false;
  }
  for (size_t i = 0; i < root.parts.size(); ++i) {
    if (!EqualNoCase(path.parts[i], root.parts[i])) return false;
  }
  return true;
}

}  // namespace

ShellTarget ShellTargetOf(std::string_view target) {
  if (IsWebAddress(target)) return ShellTarget::Web;
  if (IsMailAddress(target)) return ShellTarget::Mail;
  return ShellTarget::None;
}

std::optional<LocalLink> ResolveLocalLink(std::string_view root, std::string_view baseFile,
                                          std::string_view target) {
  LocalLink link;
  const size_t hash = target.find('#');
  std::string_view file = target.substr(0, hash);
  if (hash != std::string_view::npos) link.anchor = Unescape(target.substr(hash + 1));
  if (file.empty()) return link;

  std::string path;
  size_t driveEnd = 0;  // where a file URL's "X:" ends
  if (StartsWithNoCase(file, "file:")) {
    if (!StartsWithNoCase(file, "file:///")) return std::nullopt;
    path = Unescape(file.substr(8));
    if (path.size() < 3 || !IsAsciiAlpha(path[0]) || path[1] != ':' || !IsSeparator(path[2])) {
      return std::nullopt;
    }
    driveEnd = 2;
  } else {
    path = Unescape(file);
    if (IsSeparator(path[0])) return std::nullopt;
  }
  for (size_t i = driveEnd; i < path.size(); ++i) {
    if (path[i] == ':' || !IsAllowedPathCharacter(path[i])) return std::nullopt;
  }

  std::string joined = path;
  if (driveEnd == 0) {
    const size_t slash = baseFile.find_last_of("\\/");
    if (slash == std::string_view::npos) return std::nullopt;
    joined = std::string(baseFile.substr(0, slash + 1)) + path;
  }
  const std::optional<SplitPath> resolved = Fold(joined);
  const std::optional<SplitPath> folder = Fold(root);
  if (root.empty() || !resolved || !folder || !Inside(*resolved, *folder)) return std::nullopt;
  for (const std::string& segment : resolved->parts) {
    if (!IsAllowedSegment(segment)) return std::nullopt;
  }
  const std::string& name = resolved->parts.back();
  if (!EndsWithNoCase(name, ".htm") && !EndsWithNoCase(name, ".html")) return std::nullopt;

  const char separator = baseFile.find('\\') != std::string_view::npos || driveEnd != 0 ? '\\' : '/';
  link.file = resolved->prefix;
  if (resolved->rooted) link.file.push_back(separator);
  for (size_t i = 0; i < resolved->parts.size(); ++i) {
    if (i > 0) link.file.push_back(separator);
    link.file += resolved->parts[i];
  }
  return link;
}

}  // namespace gyrandel::html
