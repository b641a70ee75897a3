#pragma once
// How a window rule reads in a failed expectation: the fields in the settings file's order.
#include <optional>
#include <ostream>
#include <string>

#include "core/window_rules.h"

namespace gyrandel {

inline void PrintTo(const WindowRule& r, std::ostream* out) {
  *out << "{" << (r.seconds ? std::to_string(*r.seconds) : "-") << "|"
       << (r.mark == RuleMark::Checked     ? "Y"
           : r.mark == RuleMark::Unchecked ? "N"
                                           : "")
       << "|" << r.program << "|" << r.windowClass << "|" << r.captionPattern
       << (r.remembered ? " remembered" : "");
  if (!r.hours.empty()) *out << " hours=" << r.hours;
  if (r.show == ShowAs::Maximized) *out << " show=maximized";
  if (r.show == ShowAs::FillMonitor) *out << " show=fill";
  if (r.monitor) *out << " monitor=" << *r.monitor;
  *out << "}";
}

}  // namespace gyrandel
