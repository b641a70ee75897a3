#pragma once
// Where the program reports what happened, for whoever looks after the screens afterwards. The
// events and their details are listed with the "Keep A Log" option in the README; texts are UTF-8.
#include <string_view>

namespace gyrandel {

class EventLog {
 public:
  virtual ~EventLog() = default;
  // event: "start", "paused", "passed over", ...; details: what goes after ": ", or nothing.
  virtual void Record(std::string_view event, std::string_view details) = 0;
};

}  // namespace gyrandel
