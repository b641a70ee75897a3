#pragma once
// The settings service's two halves, apart from threads and windows.
// SettingsJobs runs on the worker thread, one job at a time in the order asked: the start-up
// read, the saves and the watcher's checks, so no file-system call ever runs on the window's
// thread. SettingsSession is the window's side: what each result the worker hands back means for
// the window (apply the file, keep the defaults, hold a reload while a dialog is open, report a
// save), and the replace question.
#include <cstdint>
#include <optional>
#include <string>

#include "settings/settings_file_rules.h"
#include "settings/settings_files.h"
#include "settings/settings_location.h"
#include "settings/settings_watch.h"

namespace gyrandel {

struct SettingsResult {
  enum class Kind {
    Started,     // the start-up read: location, outcome, and text when Read
    Saved,       // save number `save` succeeded; location is where the file lives now
    SaveFailed,  // save number `save` failed with lastError
    Changed,     // the watched file changed and was read whole: text
    Unreadable,  // the watched file cannot be read: lastError
  };
  Kind kind = Kind::Started;
  SettingsLocation location;
  SettingsReadOutcome outcome = SettingsReadOutcome::Missing;
  std::string path;  // the file concerned
  std::string text;
  unsigned long lastError = 0;
  // Saved, SaveFailed: which save. Changed, Unreadable: the saves done before the read.
  std::uint32_t save = 0;
  bool quiet = false;  // Saved, SaveFailed: a save without a box ("Remember My Check Marks")
};

class SettingsJobs {
 public:
  explicit SettingsJobs(SettingsFiles& files) : files_(files) {}

  SettingsResult Start(const std::string& givenPath);
  // Writes the bytes to where Save writes, then takes the written file's stamp, so that the
  // watcher does not read the program's own save back.
  SettingsResult Save(std::uint32_t save, const std::string& bytes, bool quiet);
  // The watcher's check; a result when there is news. Nothing before Start.
  std::optional<SettingsResult> Check();

 private:
  SettingsFiles& files_;
  SettingsLocation location_;
  std::optional<SettingsWatch> watch_;
  std::uint32_t saves_ = 0;
};

class SettingsSession {
 public:
  enum class Do {
    Nothing,        // stale news: a save since has put the window's own settings in the file
    ApplyFile,      // put result.text in force (Started with Read, Changed)
    KeepDefaults,   // Started without a file: the defaults stay (result.outcome tells why)
    Hold,           // a dialog is open: kept until it closes (TakeHeld)
    LogUnreadable,  // the watched file cannot be read; the settings in force stay
    Saved,
    SaveFailed,
  };
  Do Took(const SettingsResult& result, bool dialogOpen);
  // The news held while a dialog was open; give it to Took again once the dialog has closed.
  std::optional<SettingsResult> TakeHeld();

  // Until the start-up read has been applied: Save and Begin Rotation wait.
  bool Reading() const { return reading_; }
  // Save must ask before it replaces a file that start-up could not read.
  bool MustAsk() const { return question_.MustAsk(); }
  // A save handed to the worker: its number.
  std::uint32_t SaveAsked() { return ++asked_; }
  std::uint32_t LastSaveAsked() const { return asked_; }
  const SettingsLocation& Location() const { return location_; }

 private:
  bool reading_ = true;
  ReplaceQuestion question_;
  std::uint32_t asked_ = 0;
  SettingsLocation location_;
  std::optional<SettingsResult> held_;
};

}  // namespace gyrandel
