#include "core/rule_hours.h"

namespace gyrandel {

bool TakesPart(const WindowRule* rule, const WallClockTime& moment) {
  if (rule == nullptr || rule->hours.empty()) return true;
  return ReadOpeningHours(rule->hours).hours.Within(moment);
}

RuleHours::RuleHours(const std::vector<WindowRule>& rules) {
  hours_.reserve(rules.size());
  for (const WindowRule& rule : rules) {
    hours_.push_back(ReadOpeningHours(rule.hours).hours);
    if (!hours_.back().Always()) any_ = true;
  }
}

bool RuleHours::TakesPart(int rule, const WallClockTime& moment) const {
  if (rule < 0 || static_cast<std::size_t>(rule) >= hours_.size()) return true;
  return hours_[static_cast<std::size_t>(rule)].Within(moment);
}

}  // namespace gyrandel
