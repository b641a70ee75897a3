// libFuzzer target for opening hours, a text anyone who can edit the settings file writes: any
// bytes are read without a crash, refused with a reason or taken, and what is taken is coherent:
// the next change lies where its milliseconds say, the state there is the other one, and just
// before it the state is still the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/opening_hours.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "hours_fuzz: %s\n", what);
    std::abort();
  }
}

gyrandel::WallClockTime AtMs(std::int64_t ms) {
  constexpr std::int64_t kWeekMs = std::int64_t{gyrandel::kSecondsPerWeek} * 1000;
  ms = (ms % kWeekMs + kWeekMs) % kWeekMs;
  const std::int64_t s = ms / 1000;
  return {static_cast<int>(s / gyrandel::kSecondsPerDay), static_cast<int>(s / 3600 % 24),
          static_cast<int>(s / 60 % 60), static_cast<int>(s % 60), static_cast<int>(ms % 1000)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gyrandel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const HoursReading reading = ReadOpeningHours(text);
  if (!reading.error.empty()) {
    Require(reading.hours.Always(), "refused hours still limit");
    Require(reading.error.size() < 400, "a reason longer than a line");
    return 0;
  }
  // Moments spread over the week, from the text's own bytes.
  std::uint64_t seed = 1469598103934665603ull;
  for (const unsigned char c : text) seed = (seed ^ c) * 1099511628211ull;
  for (int i = 0; i < 16; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const auto ms = static_cast<std::int64_t>(seed >> 20);
    const WallClockTime moment = AtMs(ms);
    const bool within = reading.hours.Within(moment);
    const std::optional<HoursChange> change = reading.hours.NextChange(moment);
    const unsigned timer = reading.hours.TimerMs(moment);
    Require(timer >= 1 && timer <= kHoursRecheckMs, "timer out of its bounds");
    if (!change) {
      Require(reading.hours.Always() && within, "no change but not always within");
      continue;
    }
    Require(change->begins == !within, "the change is no change");
    Require(change->milliseconds >= 1 &&
                change->milliseconds <= std::int64_t{kSecondsPerWeek} * 1000,
            "the change is not within a week");
    Require(reading.hours.Within(AtMs(ms + change->milliseconds)) == !within,
            "the state at the change is the old one");
    Require(reading.hours.Within(AtMs(ms + change->milliseconds - 1)) == within,
            "the state changed before the change");
    Require(!RotationHoursText(reading.hours, moment).empty(), "no words for the change");
  }
  return 0;
}
