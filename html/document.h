#pragma once
// The document tree of a page: elements of the tags the viewer knows, and text. Unknown tags are
// left out and their text kept; head content other than the title is dropped.
//
// Limits, so that any input stays bounded in time and memory: at most kMaxInputBytes of a page
// are read (the rest is cut off), elements nest at most kMaxDepth deep and a document holds at
// most kMaxElements elements (start tags beyond either limit are ignored, their text kept),
// tables nest at most kMaxTableDepth deep (deeper tables lay out as plain blocks).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "html/text.h"

namespace gyrandel::html {

inline constexpr size_t kMaxInputBytes = 4u << 20;
inline constexpr int kMaxDepth = 256;
inline constexpr int kMaxTableDepth = 16;
inline constexpr size_t kMaxElements = 1u << 18;

enum class Tag : std::uint8_t {
  Document,  // the root
  Text,      // a text node
  Html, Head, Title, Body, P, Br, Div, Center, H1, H2, H3, H4, H5, H6,
  B, Strong, I, Em, U, Tt, Code, Kbd, Samp, Var, Cite, Pre, Font, A, Span, Small, Big, S, Strike,
  Sub, Sup, Ul, Ol, Li, Dl, Dt, Dd, Hr, Blockquote, Address, Table, Caption, Thead, Tbody, Tfoot,
  Tr, Td, Th, Meta, Script, Style, Img,
  Count
};

// The tag of a lower-case name; Tag::Document when the viewer does not know it.
Tag TagFromName(std::string_view name);

struct NodeAttribute {
  std::string name;
  std::u16string value;  // references decoded
};

struct Node {
  Tag tag = Tag::Document;
  int parent = -1;
  std::vector<int> children;
  std::u16string text;  // Tag::Text only
  std::vector<NodeAttribute> attributes;

  const std::u16string* Attribute(std::string_view name) const;
};

struct Document {
  std::vector<Node> nodes;  // nodes[0] is the root
  std::u16string title;
  Charset charset = Charset::CodePage;

  const Node& Root() const { return nodes[0]; }
};

// The charset a page declares in a meta tag (charset=utf-8), CodePage otherwise.
Charset DeclaredCharset(std::string_view page);

// How a page's bytes are read: UTF-8 when it starts with a UTF-8 byte-order mark or declares
// it, the code page otherwise.
Charset PageCharset(std::string_view page);

Document Parse(std::string_view page, const CodePage& codePage = Windows1252());

}  // namespace gyrandel::html
