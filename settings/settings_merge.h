#pragma once
// A dialog's edit put on top of settings that a reload replaced while the dialog was open: only
// what the user changed in the dialog is applied, the rest comes from the reloaded file. Rules are
// found by their content, not their place, as the reload may have moved them.
#include <optional>
#include <vector>

#include "core/window_rules.h"

namespace gyrandel {

// The dialog showed `shown`, the user left it as `edited`, the settings are `current` now.
template <typename T>
T MergedEdit(const T& shown, const T& edited, const T& current) {
  return edited == shown ? current : edited;
}

// More Options' rule list: a rule the user edited takes the place of the one it was in
// `current`; each rule the user removed goes from `current` (when it is still there); each rule
// the user added (or edited, when the reload removed the one it was) goes in after the nearest
// rule above it in `edited` that is still there (at the top when none is). Without a reload (current == shown) the
// answer is `edited` itself, its order included.
std::vector<WindowRule> MergeRuleEdits(const std::vector<WindowRule>& shown,
                                       const std::vector<WindowRule>& edited,
                                       const std::vector<WindowRule>& current);

// The Window Rule dialog: `shown` is the rule it edited (nullopt for a new one). That rule,
// found by content in `current`, becomes `edited`; a new rule, or one the reload removed, goes to
// the top.
void PutEditedRule(std::vector<WindowRule>& current, const std::optional<WindowRule>& shown,
                   WindowRule edited);

}  // namespace gyrandel
