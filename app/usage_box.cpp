#include "app/usage_box.h"

#include <windows.h>

#include <optional>
#include <string>

#include "toolkit/controls.h"
#include "toolkit/error_report.h"
#include "toolkit/handles.h"
#include "toolkit/wide_text.h"

namespace gyrandel {

namespace {

// The message box draws its text in the system's message font with DrawText, which expands a
// tab to the next multiple of eight average character widths.
class MessageFontMetrics {
 public:
  MessageFontMetrics() : dc_(nullptr) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return;
    font_.reset(CreateFontIndirectW(&metrics.lfMessageFont));
  }

  std::optional<TextMetrics> Get() {
    if (!font_ || !dc_.Dc()) return std::nullopt;
    select_.emplace(dc_.Dc(), font_.get());
    TEXTMETRICW tm{};
    if (!GetTextMetricsW(dc_.Dc(), &tm) || tm.tmAveCharWidth <= 0) return std::nullopt;
    HDC dc = dc_.Dc();
    return TextMetrics{[dc](std::string_view text) {
                         const std::wstring wide = toolkit::WideFromUtf8(std::string(text));
                         SIZE size{};
                         GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()),
                                               &size);
                         return static_cast<int>(size.cx);
                       },
                       8 * tm.tmAveCharWidth};
  }

 private:
  toolkit::WindowDc dc_;
  toolkit::unique_hfont font_;
  std::optional<toolkit::SelectObjectGuard> select_;
};

}  // namespace

void ShowUsageBox(const CommandLine& line, const char* title) {
  std::string text;
  {
    MessageFontMetrics font;
    const std::optional<TextMetrics> metrics = font.Get();
    text = metrics ? UsageMessage(line, *metrics) : UsageMessage(line);
  }
  if (line.help || line.error == CommandLine::Error::None) {
    toolkit::ShowMessageBox(nullptr, text, title, MB_OK | MB_ICONINFORMATION);
  } else {
    toolkit::ShowErrorReport(nullptr, text, title);
  }
}

}  // namespace gyrandel
