#pragma once
// A window rule's hours in the rotation: a row whose window's rule has hours takes part only
// during them; outside them the rotation passes it over without a word (no report, no log).
#include <vector>

#include "core/opening_hours.h"
#include "core/window_rules.h"

namespace gyrandel {

// Whether a window whose rule is `rule` takes part at `moment`: always without a rule, without
// hours, or with hours that cannot be read (ignored, as the rotation's own would be).
bool TakesPart(const WindowRule* rule, const WallClockTime& moment);

// The same for many rows and ticks: every rule's hours are read once.
class RuleHours {
 public:
  RuleHours() = default;
  explicit RuleHours(const std::vector<WindowRule>& rules);

  // `rule` is an index into those rules; -1 or any other index outside them: no rule.
  bool TakesPart(int rule, const WallClockTime& moment) const;
  // Some rule has hours that can be read.
  bool Any() const { return any_; }

 private:
  std::vector<OpeningHours> hours_;
  bool any_ = false;
};

}  // namespace gyrandel
