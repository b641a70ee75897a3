#pragma once
// Lays a document out at a given width into a display list.
#include "html/display_list.h"
#include "html/document.h"

namespace gyrandel::html {

struct LayoutOptions {
  int width = 543;          // the client width
  int marginWidth = 4;      // left and right
  int marginHeight = 2;     // top and bottom
  int points = 9;           // the default font size
  std::u16string defaultFace = u"Arial";
  std::u16string monoFace = u"Courier New";
  Color linkColor = 0x0000FF;
};

DisplayList Layout(const Document& doc, TextMeasurer& measurer, const LayoutOptions& options);

}  // namespace gyrandel::html
