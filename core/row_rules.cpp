#include "core/row_rules.h"

#include <utility>

namespace gyrandel {

namespace {

class LineSubject final : public CompiledRules::LazySubject {
 public:
  LineSubject(std::string_view windowClass, std::string_view caption, const TextCodec* texts,
              std::function<std::string_view()> program, bool programKnown)
      : windowClass_(windowClass),
        caption_(caption),
        texts_(texts),
        program_(std::move(program)),
        programKnown_(programKnown) {}

  std::string_view WindowClass() override { return Converted(windowClass_, convertedClass_); }
  std::string_view Caption() override { return Converted(caption_, convertedCaption_); }
  std::string_view Program() override { return program_(); }
  bool ProgramKnown() const override { return programKnown_; }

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
  bool programKnown_;
  std::optional<std::string> convertedClass_;
  std::optional<std::string> convertedCaption_;
};

}  // namespace

RowRules::RowRules(ProgramNameOf programNameOf, const TextCodec* windowTexts)
    : programNameOf_(std::move(programNameOf)), windowTexts_(windowTexts) {}

void RowRules::SetRules(std::vector<WindowRule> rules) {
  rules_ = std::move(rules);
  compiled_ = CompiledRules(rules_);
  hours_ = RuleHours(rules_);
  ++rulesVersion_;
  shortlists_.clear();
  shortlistIndex_.clear();
  ++shortlistGeneration_;
}

std::uint32_t RowRules::ShortlistOf(std::string_view windowClass,
                                    const std::optional<std::string>& program) {
  std::string key(windowClass);
  key += '\0';
  if (program) key.append("\1").append(*program);
  const auto found = shortlistIndex_.find(key);
  if (found != shortlistIndex_.end()) return found->second;
  if (shortlists_.size() >= kMaxShortlists) {
    shortlists_.clear();
    shortlistIndex_.clear();
    ++shortlistGeneration_;
  }
  const auto index = static_cast<std::uint32_t>(shortlists_.size());
  shortlists_.push_back(compiled_.ShortlistFor(windowClass, program ? &*program : nullptr));
  shortlistIndex_.emplace(std::move(key), index);
  return index;
}

int RowRules::FindRule(WindowHandle window, Entry& entry, std::string_view windowClass,
                       std::string_view caption) {
  ++ruleSearches_;
  // One pointer in the closure, so that the function object needs no memory of its own.
  struct Ask {
    RowRules& rows;
    WindowHandle window;
    Entry& entry;
  } ask{*this, window, entry};
  LineSubject subject(windowClass, caption, windowTexts_, [&ask]() -> std::string_view {
    if (!ask.entry.program) {
      ++ask.rows.programLookups_;
      ask.entry.program = ask.rows.programNameOf_(ask.window);
    }
    return *ask.entry.program;
  }, entry.program.has_value());
  if (entry.shortlist == kNoShortlist || entry.shortlistGeneration != shortlistGeneration_ ||
      entry.shortlistWithProgram != entry.program.has_value()) {
    entry.shortlistWithProgram = entry.program.has_value();
    entry.shortlist = ShortlistOf(subject.WindowClass(), entry.program);
    entry.shortlistGeneration = shortlistGeneration_;
  }
  return compiled_.FirstMatch(shortlists_[entry.shortlist], subject);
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
      if (entry.windowClass != windowClass) {
        // New, or another window under a handle given out again: nothing of the old one holds.
        entry.windowClass.assign(windowClass);
        entry.program.reset();
        entry.shortlist = kNoShortlist;
      }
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

bool RowRules::TakesPart(WindowHandle window, const WallClockTime& moment) const {
  const auto found = entries_.find(window);
  if (found == entries_.end() || found->second.rulesVersion != rulesVersion_) return true;
  return hours_.TakesPart(found->second.rule, moment);
}

bool RowRules::JoinCheckMark(std::string_view handleText, bool includeNewWindows) const {
  const std::optional<WindowHandle> window = WindowHandleOfText(handleText);
  return gyrandel::JoinCheckMark(window ? RuleOf(*window) : nullptr, includeNewWindows);
}

}  // namespace gyrandel
