#include "core/row_rules.h"

#include <utility>

namespace gyrandel {

namespace {

class LineSubject final : public CompiledRules::LazySubject {
 public:
  LineSubject(std::string_view windowClass, std::string_view caption, const TextCodec* texts,
              std::function<std::string_view()> program)
      : windowClass_(windowClass), caption_(caption), texts_(texts), program_(std::move(program)) {}

  std::string_view WindowClass() override { return Converted(windowClass_, convertedClass_); }
  std::string_view Caption() override { return Converted(caption_, convertedCaption_); }
  std::string_view Program() override { return program_(); }

 private:
  std::string_view Converted(std::string_view text, std::optional<std::string>& converted) {
    if (texts_ == nullptr) return text;
    if (!converted) converted = texts_->FromCodePage(text);
    return *converted;
  }

  std::string_view windowClass_;
  std::string_view caption_;
  const TextCodec* texts_;
  std::function<std::string_view()> program_;
  std::optional<std::string> convertedClass_;
  std::optional<std::string> convertedCaption_;
};

}  // namespace

RowRules::RowRules(ProgramNameOf programNameOf, const TextCodec* windowTexts)
    : programNameOf_(std::move(programNameOf)), windowTexts_(windowTexts) {}

void RowRules::SetRules(std::vector<WindowRule> rules) {
  rules_ = std::move(rules);
  compiled_ = CompiledRules(rules_);
  ++rulesVersion_;
}

int RowRules::FindRule(WindowHandle window, Entry& entry, std::string_view windowClass,
                       std::string_view caption) {
  ++ruleSearches_;
  LineSubject subject(windowClass, caption, windowTexts_, [&]() -> std::string_view {
    if (!entry.program) {
      ++programLookups_;
      entry.program = programNameOf_(window);
    }
    return *entry.program;
  });
  return compiled_.FirstMatch(subject);
}

void RowRules::Update(const std::vector<std::string>& windowLines) {
  ++pass_;
  std::size_t seen = 0;
  for (const std::string& line : windowLines) {
    const std::string_view text(line);
    const std::size_t classStart = text.find('\t');
    if (classStart == std::string_view::npos) continue;
    const std::size_t titleStart = text.find('\t', classStart + 1);
    if (titleStart == std::string_view::npos) continue;
    const std::optional<WindowHandle> window = WindowHandleOfText(text.substr(0, classStart));
    if (!window) continue;
    const std::string_view windowClass = text.substr(classStart + 1, titleStart - classStart - 1);
    const std::string_view caption = text.substr(titleStart + 1);

    auto [found, isNew] = entries_.try_emplace(*window);
    Entry& entry = found->second;
    if (!isNew && entry.pass == pass_) continue;  // the same window twice in one pass
    entry.pass = pass_;
    ++seen;
    if (isNew || entry.rulesVersion != rulesVersion_ || entry.caption != caption) {
      entry.caption.assign(caption);
      entry.rulesVersion = rulesVersion_;
      entry.rule = compiled_.Empty() ? -1 : FindRule(*window, entry, windowClass, caption);
    }
  }
  if (seen == entries_.size()) return;
  std::erase_if(entries_, [this](const auto& item) { return item.second.pass != pass_; });
}

const WindowRule* RowRules::RuleOf(WindowHandle window) const {
  const auto found = entries_.find(window);
  if (found == entries_.end() || found->second.rule < 0) return nullptr;
  // An entry found before SetRules may point past the new list until the next Update.
  if (found->second.rulesVersion != rulesVersion_) return nullptr;
  return &rules_[static_cast<std::size_t>(found->second.rule)];
}

bool RowRules::JoinCheckMark(std::string_view handleText, bool includeNewWindows) const {
  const std::optional<WindowHandle> window = WindowHandleOfText(handleText);
  return gyrandel::JoinCheckMark(window ? RuleOf(*window) : nullptr, includeNewWindows);
}

}  // namespace gyrandel
