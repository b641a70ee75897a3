#include "html/links.h"

#include <vector>

namespace gyrandel::html {
namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAbsolute(std::string_view path) {
  return (!path.empty() && IsSeparator(path[0])) || (path.size() >= 2 && path[1] == ':');
}

}  // namespace

bool IsShellTarget(std::string_view target) {
  return target.starts_with("http://") || target.starts_with("mailto:");
}

LocalLink ResolveLocalLink(std::string_view baseFile, std::string_view target) {
  LocalLink link;
  size_t hash = target.find('#');
  std::string_view file = target.substr(0, hash);
  if (hash != std::string_view::npos) link.anchor = Unescape(target.substr(hash + 1));
  if (file.empty()) return link;
  if (file.starts_with("file:///")) file.remove_prefix(8);
  std::string relative = Unescape(file);
  char separator = baseFile.find('\\') != std::string_view::npos || baseFile.empty() ? '\\' : '/';
  std::string joined;
  if (IsAbsolute(relative)) {
    joined = relative;
  } else {
    size_t slash = baseFile.find_last_of("\\/");
    joined = std::string(slash == std::string_view::npos ? "" : baseFile.substr(0, slash + 1)) + relative;
  }
  // Fold "." and ".." so that the history holds one name per file.
  std::vector<std::string> parts;
  std::string part;
  std::string prefix;
  size_t start = 0;
  if (joined.size() >= 2 && joined[1] == ':') {
    prefix = joined.substr(0, 2);
    start = 2;
  }
  bool rooted = start < joined.size() && IsSeparator(joined[start]);
  for (size_t i = start; i <= joined.size(); ++i) {
    if (i == joined.size() || IsSeparator(joined[i])) {
      if (part == "..") {
        if (!parts.empty() && parts.back() != "..") {
          parts.pop_back();
        } else if (!rooted) {
          parts.push_back(part);
        }
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
    } else {
      part.push_back(joined[i]);
    }
  }
  link.file = prefix;
  if (rooted) link.file.push_back(separator);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) link.file.push_back(separator);
    link.file += parts[i];
  }
  return link;
}

}  // namespace gyrandel::html
