#include "html/tokenizer.h"

namespace gyrandel::html {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[at + i]) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

const Attribute* Token::Find(std::string_view attributeName) const {
  for (const auto& a : attributes) {
    if (a.name == attributeName) return &a;
  }
  return nullptr;
}

bool Tokenizer::Next(Token& token) {
  token.name.clear();
  token.attributes.clear();
  token.selfClosing = false;
  token.text = {};
  if (pos_ >= input_.size()) return false;
  if (!rawTextEnd_.empty()) return ReadRawText(token);
  if (input_[pos_] == '<' && ReadTag(token)) return true;
  // Text up to the next '<' that may open something (the first character is always taken, so a
  // lone '<' becomes text).
  size_t start = pos_;
  size_t end = pos_ + 1;
  while (end < input_.size()) {
    if (input_[end] == '<' && end + 1 < input_.size()) {
      char c = input_[end + 1];
      if (IsAlpha(c) || c == '/' || c == '!' || c == '?') break;
    }
    ++end;
  }
  token.kind = Token::Kind::Text;
  token.text = input_.substr(start, end - start);
  pos_ = end;
  return true;
}

bool Tokenizer::ReadRawText(Token& token) {
  size_t start = pos_;
  size_t end = start;
  while (end < input_.size()) {
    if (input_[end] == '<' && end + 1 < input_.size() && input_[end + 1] == '/' &&
        StartsWithNoCase(input_, end + 2, rawTextEnd_)) {
      break;
    }
    ++end;
  }
  rawTextEnd_.clear();
  if (end == start) return Next(token);
  token.kind = Token::Kind::Text;
  token.text = input_.substr(start, end - start);
  pos_ = end;
  return true;
}

// "<!DOCTYPE ...>" and "<?...>": everything after the marker at i up to the next '>'.
bool Tokenizer::ReadToClose(Token& token, Token::Kind kind, size_t i) {
  const size_t n = input_.size();
  size_t close = input_.find('>', i);
  if (close == std::string_view::npos) close = n;
  token.kind = kind;
  token.text = input_.substr(i + 1, close - (i + 1));
  pos_ = close < n ? close + 1 : n;
  return true;
}

bool Tokenizer::ReadTag(Token& token) {
  const size_t n = input_.size();
  size_t i = pos_ + 1;
  if (i >= n) return false;
  if (input_[i] == '!') {
    if (input_.substr(i, 3) == "!--") {
      size_t close = input_.find("-->", i + 3);
      token.kind = Token::Kind::Comment;
      if (close == std::string_view::npos) {
        token.text = input_.substr(i + 3);
        pos_ = n;
      } else {
        token.text = input_.substr(i + 3, close - (i + 3));
        pos_ = close + 3;
      }
      return true;
    }
    return ReadToClose(token, Token::Kind::Doctype, i);
  }
  if (input_[i] == '?') return ReadToClose(token, Token::Kind::Comment, i);
  bool end = input_[i] == '/';
  if (end) ++i;
  if (i >= n || !IsAlpha(input_[i])) {
    if (end && i < n && input_[i] == '>') {  // "</>" is dropped
      pos_ = i + 1;
      token.kind = Token::Kind::Comment;
      return true;
    }
    return false;
  }
  size_t nameStart = i;
  while (i < n && !IsSpace(input_[i]) && input_[i] != '>' && input_[i] != '/') ++i;
  for (size_t k = nameStart; k < i; ++k) token.name.push_back(Lower(input_[k]));
  token.kind = end ? Token::Kind::EndTag : Token::Kind::StartTag;
  // Attributes: name, name=value, name="value", name='value'. A quote that never closes ends the
  // value at the next '>' so that the rest of the page is not swallowed.
  while (i < n) {
    while (i < n && (IsSpace(input_[i]) || input_[i] == '"' || input_[i] == '\'')) ++i;
    if (i >= n) break;
    if (input_[i] == '>') {
      ++i;
      break;
    }
    if (input_[i] == '/') {
      ++i;
      if (i < n && input_[i] == '>') {
        token.selfClosing = true;
        ++i;
        break;
      }
      continue;
    }
    if (input_[i] == '<') break;  // an unclosed tag: let the next one start here
    Attribute attribute;
    size_t an = i;
    while (i < n && !IsSpace(input_[i]) && input_[i] != '>' && input_[i] != '=' &&
           input_[i] != '<' && !(input_[i] == '/' && i + 1 < n && input_[i + 1] == '>')) {
      ++i;
    }
    if (i == an) ++i;  // a lone '=' or the like
    for (size_t k = an; k < i; ++k) attribute.name.push_back(Lower(input_[k]));
    size_t j = i;
    while (j < n && IsSpace(input_[j])) ++j;
    if (j < n && input_[j] == '=') {
      ++j;
      while (j < n && IsSpace(input_[j])) ++j;
      if (j < n && (input_[j] == '"' || input_[j] == '\'')) {
        char quote = input_[j];
        size_t vs = j + 1;
        size_t ve = input_.find(quote, vs);
        size_t gt = input_.find('>', vs);
        if (ve == std::string_view::npos || (gt != std::string_view::npos && ve > gt &&
                                             input_.find('\n', vs) < ve)) {
          ve = gt == std::string_view::npos ? n : gt;
          attribute.value = input_.substr(vs, ve - vs);
          i = ve;
        } else {
          attribute.value = input_.substr(vs, ve - vs);
          i = ve + 1;
        }
      } else {
        size_t vs = j;
        while (j < n && !IsSpace(input_[j]) && input_[j] != '>') ++j;
        attribute.value = input_.substr(vs, j - vs);
        i = j;
      }
    }
    if (!end && !attribute.name.empty()) token.attributes.push_back(std::move(attribute));
  }
  pos_ = i;
  if (!end && !token.selfClosing &&
      (token.name == "script" || token.name == "style" || token.name == "title" ||
       token.name == "textarea")) {
    rawTextEnd_ = token.name;
  }
  return true;
}

}  // namespace gyrandel::html
