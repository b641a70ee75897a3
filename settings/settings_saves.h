#pragma once
// The main window's record of its saves, apart from threads and windows: what the file holds
// (what a quiet save keeps), what the last save handed to the worker wrote (whether Save may go
// grey once it is in the file), and the save that the close question's Yes waits for.
// The saves are numbered by SettingsSession.
#include <cstdint>
#include <optional>
#include <string>

#include "settings/settings_text.h"

namespace gyrandel {

class SettingsSaves {
 public:
  // The file was read (at start-up or again) and put in force: it holds `inForce`.
  void FileRead(SettingsValues inForce) { fileValues_ = std::move(inForce); }

  // What save number `save` writes, from the settings in force. A quiet save ("Remember My Check
  // Marks") writes the rules and their option alone: every other key stays as the file holds it,
  // and the window's other edits stay pending.
  SettingsValues Hand(SettingsValues current, bool quiet);

  // Save number `save` is in the file; `lastAsked`: the last one handed to the worker. True when
  // the window closes now: the close question's Yes waited for this save.
  bool Saved(std::uint32_t save, std::uint32_t lastAsked);
  // After the last save asked is in the file: whether Save may go grey, as nothing changed since
  // it was handed (`current`: the settings in force now).
  bool NothingLeft(const SettingsValues& current) const;
  // Save number `save` failed: a close that waited for it does not happen, as the changes would
  // be lost.
  void Failed(std::uint32_t save);

  // The close question's Yes: the window closes once save number `save` is in the file.
  void CloseAfter(std::uint32_t save) { closeAfter_ = save; }
  // The save the window closed after has been written: no question any more.
  bool Closing() const { return closing_; }

 private:
  std::optional<SettingsValues> fileValues_;
  std::string handedText_;
  SettingsValues handedValues_;
  std::optional<std::uint32_t> closeAfter_;
  bool closing_ = false;
};

}  // namespace gyrandel
