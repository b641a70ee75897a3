#include "html/document.h"

#include <algorithm>
#include <array>
#include <utility>

#include "html/tokenizer.h"

namespace gyrandel::html {
namespace {

struct TagName {
  std::string_view name;
  Tag tag;
};

constexpr std::array kTagNames = {
    TagName{"a", Tag::A},           TagName{"address", Tag::Address}, TagName{"b", Tag::B},
    TagName{"big", Tag::Big},       TagName{"blockquote", Tag::Blockquote},
    TagName{"body", Tag::Body},     TagName{"br", Tag::Br},         TagName{"caption", Tag::Caption},
    TagName{"center", Tag::Center}, TagName{"cite", Tag::Cite},     TagName{"code", Tag::Code},
    TagName{"dd", Tag::Dd},         TagName{"div", Tag::Div},       TagName{"dl", Tag::Dl},
    TagName{"dt", Tag::Dt},         TagName{"em", Tag::Em},         TagName{"font", Tag::Font},
    TagName{"h1", Tag::H1},         TagName{"h2", Tag::H2},         TagName{"h3", Tag::H3},
    TagName{"h4", Tag::H4},         TagName{"h5", Tag::H5},         TagName{"h6", Tag::H6},
    TagName{"head", Tag::Head},     TagName{"hr", Tag::Hr},         TagName{"html", Tag::Html},
    TagName{"i", Tag::I},           TagName{"img", Tag::Img},       TagName{"kbd", Tag::Kbd},
    TagName{"li", Tag::Li},         TagName{"meta", Tag::Meta},     TagName{"ol", Tag::Ol},
    TagName{"p", Tag::P},           TagName{"pre", Tag::Pre},       TagName{"s", Tag::S},
    TagName{"samp", Tag::Samp},     TagName{"script", Tag::Script}, TagName{"small", Tag::Small},
    TagName{"span", Tag::Span},     TagName{"strike", Tag::Strike}, TagName{"strong", Tag::Strong},
    TagName{"style", Tag::Style},   TagName{"sub", Tag::Sub},       TagName{"sup", Tag::Sup},
    TagName{"table", Tag::Table},   TagName{"tbody", Tag::Tbody},   TagName{"td", Tag::Td},
    TagName{"tfoot", Tag::Tfoot},   TagName{"th", Tag::Th},         TagName{"thead", Tag::Thead},
    TagName{"title", Tag::Title},   TagName{"tr", Tag::Tr},         TagName{"tt", Tag::Tt},
    TagName{"u", Tag::U},           TagName{"ul", Tag::Ul},         TagName{"var", Tag::Var},
};

static_assert(std::is_sorted(kTagNames.begin(), kTagNames.end(),
                             [](const TagName& a, const TagName& b) { return a.name < b.name; }));

bool IsVoid(Tag t) { return t == Tag::Br || t == Tag::Hr || t == Tag::Meta || t == Tag::Img; }

// Starting one of these ends an open paragraph.
bool ClosesParagraph(Tag t) {
  switch (t) {
    case Tag::P: case Tag::Div: case Tag::Center: case Tag::H1: case Tag::H2: case Tag::H3:
    case Tag::H4: case Tag::H5: case Tag::H6: case Tag::Pre: case Tag::Ul: case Tag::Ol:
    case Tag::Li: case Tag::Dl: case Tag::Dt: case Tag::Dd: case Tag::Hr: case Tag::Blockquote:
    case Tag::Address: case Tag::Table:
      return true;
    default:
      return false;
  }
}

bool IsTableCell(Tag t) { return t == Tag::Td || t == Tag::Th; }
bool IsTableSection(Tag t) { return t == Tag::Thead || t == Tag::Tbody || t == Tag::Tfoot; }
// Text in these is only layout whitespace.
bool DropsWhitespace(Tag t) {
  return t == Tag::Document || t == Tag::Head || t == Tag::Table || t == Tag::Tr ||
         t == Tag::Ul || t == Tag::Ol || t == Tag::Dl || IsTableSection(t);
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
  });
}

bool ContainsUtf8(std::string_view value) {
  std::string lower;
  for (char c : value) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

std::u16string CollapseSpaces(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    bool space = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
    if (!space) {
      out.push_back(c);
    } else if (!out.empty() && out.back() != u' ') {
      out.push_back(u' ');
    }
  }
  if (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

class TreeBuilder {
 public:
  TreeBuilder(Document& doc, const CodePage& codePage) : doc_(doc), codePage_(codePage) {
    doc_.nodes.emplace_back();
    stack_.push_back(0);
  }

  void Add(const Token& token) {
    switch (token.kind) {
      case Token::Kind::Text: OnText(token.text); break;
      case Token::Kind::StartTag: OnStart(token); break;
      case Token::Kind::EndTag: OnEnd(token); break;
      case Token::Kind::Comment:
      case Token::Kind::Doctype: break;
    }
    if (token.kind != Token::Kind::StartTag) rawText_ = Tag::Document;
  }

 private:
  Node& Top() { return doc_.nodes[stack_.back()]; }
  Tag TopTag() const { return doc_.nodes[stack_.back()].tag; }

  std::u16string Decode(std::string_view raw) const {
    return DecodeEntities(DecodeBytes(raw, doc_.charset, codePage_));
  }

  int Append(Tag tag) {
    int index = static_cast<int>(doc_.nodes.size());
    Node node;
    node.tag = tag;
    node.parent = stack_.back();
    doc_.nodes.push_back(std::move(node));
    doc_.nodes[stack_.back()].children.push_back(index);
    return index;
  }

  // Body content arriving while the head is open, or before any body: close the head and open
  // the body (once).
  void EnsureBody() {
    if (body_ >= 0) return;
    while (stack_.size() > 1) stack_.pop_back();
    body_ = Append(Tag::Body);
    stack_.push_back(body_);
  }

  void OnText(std::string_view raw) {
    if (rawText_ == Tag::Script || rawText_ == Tag::Style) return;
    if (rawText_ == Tag::Title) {
      if (doc_.title.empty()) doc_.title = CollapseSpaces(Decode(raw));
      return;
    }
    if (IsBlank(raw) && (DropsWhitespace(TopTag()) || body_ < 0)) return;
    EnsureBody();
    if (DropsWhitespace(TopTag()) && IsBlank(raw)) return;
    if (TopTag() == Tag::Table || TopTag() == Tag::Tr || IsTableSection(TopTag())) {
      // Stray text inside a table, outside any cell: it goes into a cell of its own row rather
      // than being lost.
      OpenCellFor(Tag::Td);
    }
    Node& top = Top();
    if (!top.children.empty() && doc_.nodes[top.children.back()].tag == Tag::Text) {
      doc_.nodes[top.children.back()].text += Decode(raw);
      return;
    }
    int index = Append(Tag::Text);
    doc_.nodes[index].text = Decode(raw);
  }

  // Pops up to and including the nearest open element for which match holds, unless an element
  // for which stop holds comes first. Answers whether one was found.
  template <class Match, class Stop>
  bool CloseNearest(Match match, Stop stop) {
    for (size_t i = stack_.size(); i-- > 1;) {
      Tag t = doc_.nodes[stack_[i]].tag;
      if (match(t)) {
        stack_.resize(i);
        return true;
      }
      if (stop(t)) return false;
    }
    return false;
  }

  static bool TableBoundary(Tag t) { return t == Tag::Table || IsTableCell(t) || t == Tag::Caption; }

  void CloseParagraph() {
    CloseNearest([](Tag t) { return t == Tag::P; },
                 [](Tag t) { return TableBoundary(t) || t == Tag::Li || t == Tag::Blockquote ||
                                    t == Tag::Div || t == Tag::Dd; });
  }

  // A cell needs a row inside a table: open what is missing.
  void OpenCellFor(Tag cell) {
    CloseNearest([](Tag t) { return IsTableCell(t); }, [](Tag t) { return t == Tag::Table; });
    if (TopTag() != Tag::Tr) {
      if (TopTag() != Tag::Table && !IsTableSection(TopTag())) return;
      if (stack_.size() >= kMaxDepth || elements_ >= kMaxElements) return;
      ++elements_;
      stack_.push_back(Append(Tag::Tr));
    }
    if (stack_.size() >= kMaxDepth || elements_ >= kMaxElements) return;
    ++elements_;
    stack_.push_back(Append(cell));
  }

  void CopyAttributes(const Token& token, Node& node) {
    for (const auto& a : token.attributes) {
      node.attributes.push_back({a.name, Decode(a.value)});
    }
  }

  void OnStart(const Token& token) {
    Tag tag = TagFromName(token.name);
    if (tag == Tag::Document || tag == Tag::Html) return;
    if (tag == Tag::Title || tag == Tag::Script || tag == Tag::Style) {
      if (!token.selfClosing) rawText_ = tag;
      return;
    }
    if (tag == Tag::Head) {
      if (body_ < 0 && head_ < 0) {
        head_ = Append(Tag::Head);
        stack_.push_back(head_);
      }
      return;
    }
    if (tag == Tag::Meta) return;
    if (tag == Tag::Body) {
      EnsureBody();
      Node& body = doc_.nodes[body_];
      for (const auto& a : token.attributes) {
        if (!body.Attribute(a.name)) body.attributes.push_back({a.name, Decode(a.value)});
      }
      return;
    }
    EnsureBody();
    if (ClosesParagraph(tag)) CloseParagraph();
    switch (tag) {
      case Tag::Li:
        CloseNearest([](Tag t) { return t == Tag::Li; },
                     [](Tag t) { return t == Tag::Ul || t == Tag::Ol || TableBoundary(t); });
        break;
      case Tag::Dt:
      case Tag::Dd:
        CloseNearest([](Tag t) { return t == Tag::Dt || t == Tag::Dd; },
                     [](Tag t) { return t == Tag::Dl || TableBoundary(t); });
        break;
      case Tag::Tr:
        CloseNearest([](Tag t) { return t == Tag::Tr; }, [](Tag t) { return t == Tag::Table; });
        if (TopTag() != Tag::Table && !IsTableSection(TopTag())) return;
        break;
      case Tag::Td:
      case Tag::Th: {
        OpenCellFor(tag);
        if (IsTableCell(TopTag())) CopyAttributes(token, Top());
        return;
      }
      case Tag::Thead:
      case Tag::Tbody:
      case Tag::Tfoot:
      case Tag::Caption:
        CloseNearest([](Tag t) { return IsTableSection(t) || t == Tag::Caption; },
                     [](Tag t) { return t == Tag::Table; });
        if (TopTag() != Tag::Table) return;
        break;
      default:
        break;
    }
    if ((stack_.size() >= kMaxDepth && !IsVoid(tag)) || elements_ >= kMaxElements) return;
    ++elements_;
    int index = Append(tag);
    CopyAttributes(token, doc_.nodes[index]);
    if (!IsVoid(tag) && !token.selfClosing) stack_.push_back(index);
  }

  void OnEnd(const Token& token) {
    Tag tag = TagFromName(token.name);
    switch (tag) {
      case Tag::Document:
      case Tag::Html:
      case Tag::Body:
      case Tag::Title:
      case Tag::Script:
      case Tag::Style:
      case Tag::Meta:
        return;
      case Tag::Head:
        if (head_ >= 0 && TopTag() == Tag::Head) stack_.pop_back();
        return;
      case Tag::Br: {  // "</br>" is a line break everywhere
        Token br;
        br.kind = Token::Kind::StartTag;
        br.name = "br";
        OnStart(br);
        return;
      }
      case Tag::Table:
        CloseNearest([](Tag t) { return t == Tag::Table; }, [](Tag) { return false; });
        return;
      case Tag::Td:
      case Tag::Th:
      case Tag::Tr:
      case Tag::Thead:
      case Tag::Tbody:
      case Tag::Tfoot:
      case Tag::Caption:
        CloseNearest([tag](Tag t) { return t == tag; }, [](Tag t) { return t == Tag::Table; });
        return;
      case Tag::Li:
        CloseNearest([](Tag t) { return t == Tag::Li; },
                     [](Tag t) { return t == Tag::Ul || t == Tag::Ol || TableBoundary(t); });
        return;
      case Tag::H1: case Tag::H2: case Tag::H3: case Tag::H4: case Tag::H5: case Tag::H6:
        CloseNearest([](Tag t) { return t >= Tag::H1 && t <= Tag::H6; }, TableBoundary);
        return;
      default:
        CloseNearest([tag](Tag t) { return t == tag; }, TableBoundary);
        return;
    }
  }

  Document& doc_;
  const CodePage& codePage_;
  std::vector<int> stack_;
  int head_ = -1;
  int body_ = -1;
  size_t elements_ = 0;
  Tag rawText_ = Tag::Document;
};

void StripPreNewlines(Document& doc) {
  for (auto& node : doc.nodes) {
    if (node.tag != Tag::Pre || node.children.empty()) continue;
    Node& first = doc.nodes[node.children.front()];
    if (first.tag != Tag::Text) continue;
    if (first.text.starts_with(u"\r\n")) {
      first.text.erase(0, 2);
    } else if (first.text.starts_with(u"\n") || first.text.starts_with(u"\r")) {
      first.text.erase(0, 1);
    }
  }
}

}  // namespace

Tag TagFromName(std::string_view name) {
  auto it = std::lower_bound(kTagNames.begin(), kTagNames.end(), name,
                             [](const TagName& t, std::string_view n) { return t.name < n; });
  return it != kTagNames.end() && it->name == name ? it->tag : Tag::Document;
}

const std::u16string* Node::Attribute(std::string_view name) const {
  for (const auto& a : attributes) {
    if (a.name == name) return &a.value;
  }
  return nullptr;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

Charset DeclaredCharset(std::string_view page) {
  Tokenizer tokenizer(page.substr(0, 64 * 1024));
  Token token;
  while (tokenizer.Next(token)) {
    if (token.kind == Token::Kind::StartTag && token.name == "body") break;
    if (token.kind != Token::Kind::StartTag || token.name != "meta") continue;
    const Attribute* charset = token.Find("charset");
    const Attribute* content = token.Find("content");
    if ((charset && ContainsUtf8(charset->value)) ||
        (content && ContainsUtf8(content->value) &&
         std::string_view(content->value).find("harset") != std::string_view::npos)) {
      return Charset::Utf8;
    }
  }
  return Charset::CodePage;
}

Charset PageCharset(std::string_view page) {
  if (page.starts_with(kUtf8Mark)) return Charset::Utf8;
  return DeclaredCharset(page);
}

Document Parse(std::string_view page, const CodePage& codePage) {
  if (page.size() > kMaxInputBytes) page = page.substr(0, kMaxInputBytes);
  Document doc;
  doc.charset = PageCharset(page);
  if (page.starts_with(kUtf8Mark)) page.remove_prefix(kUtf8Mark.size());
  {
    TreeBuilder builder(doc, codePage);
    Tokenizer tokenizer(page);
    Token token;
    while (tokenizer.Next(token)) builder.Add(token);
  }
  StripPreNewlines(doc);
  return doc;
}

}  // namespace gyrandel::html
