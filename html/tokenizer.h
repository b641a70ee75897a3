#pragma once
// A pull tokenizer over the raw bytes of a page. It never fails: a '<' that does not open a tag,
// an unterminated tag or comment, stray quotes, all come out as text or as the best tag that can
// be read. Names are lower-cased; values and text are raw bytes (references still encoded).
#include <string>
#include <string_view>
#include <vector>

namespace gyrandel::html {

struct Attribute {
  std::string name;  // lower case
  std::string_view value;
};

struct Token {
  enum class Kind { Text, StartTag, EndTag, Comment, Doctype };
  Kind kind = Kind::Text;
  std::string_view text;  // Text, Comment and Doctype: the content
  std::string name;       // tags: lower case
  std::vector<Attribute> attributes;
  bool selfClosing = false;

  const Attribute* Find(std::string_view attributeName) const;
};

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view input) : input_(input) {}

  // Reads the next token into token; false at the end of the input.
  bool Next(Token& token);

 private:
  bool ReadTag(Token& token);
  bool ReadToClose(Token& token, Token::Kind kind, size_t i);
  bool ReadRawText(Token& token);

  std::string_view input_;
  size_t pos_ = 0;
  // Inside script, style, title or textarea, text runs to the matching end tag.
  std::string rawTextEnd_;
};

}  // namespace gyrandel::html
