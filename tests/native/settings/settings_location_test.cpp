#include "settings/settings_location.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/fakes/fake_settings_folders.h"

namespace gyrandel {

void PrintTo(const SettingsLocation& location, std::ostream* os) {
  *os << "{read " << location.readPath << ", save " << location.savePath
      << (location.createSaveFolder ? ", creating its folder}" : "}");
}

namespace {

const std::string kProgram = "C:\\Program Files\\Gyrandel\\";
const std::string kAppData = "C:\\Users\\screen\\AppData\\Roaming\\";
const std::string kBeside = kProgram + "Gyrandel.ini";
const std::string kOwn = kAppData + "Gyrandel\\Gyrandel.ini";
const std::string kGiven = "\\\\server\\screens\\lobby.ini";

std::string AppData() { return kAppData; }

TEST(ChooseSettingsLocation, FollowsTheOrderOfThePlaces) {
  struct Case {
    const char* name;
    std::string given;
    bool programWritable;
    std::string appData;
    bool ownFileExists;
    SettingsLocation expected;
  };
  const Case cases[] = {
      {"the given file wins over a writable program folder", kGiven, true, kAppData, true,
       {kGiven, kGiven, false}},
      {"the given file wins over an installed copy", kGiven, false, kAppData, false,
       {kGiven, kGiven, false}},
      {"a writable program folder keeps the file beside the program", "", true, kAppData, true,
       {kBeside, kBeside, false}},
      {"an installed copy uses its file in application data", "", false, kAppData, true,
       {kOwn, kOwn, false}},
      {"an installed copy without one reads beside the program and saves to application data",
       "", false, kAppData, false, {kBeside, kOwn, true}},
      {"without an application data folder the file stays beside the program", "", false, "",
       false, {kBeside, kBeside, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSettingsFolders folders;
    if (c.programWritable) folders.writable.insert(kProgram);
    if (c.ownFileExists) folders.files.insert(kOwn);
    // A file beside the program is no reason to prefer it: only the folder's rights count.
    folders.files.insert(kBeside);
    EXPECT_EQ(ChooseSettingsLocation({c.given, kProgram, [&] { return c.appData; }}, folders),
              c.expected);
  }
}

TEST(ChooseSettingsLocation, AsksWhetherTheProgramFolderItselfCanBeWritten) {
  FakeSettingsFolders folders;
  folders.writable.insert(kAppData);
  ChooseSettingsLocation({"", kProgram, AppData}, folders);
  EXPECT_EQ(folders.askedToWrite, std::vector<std::string>{kProgram});
}

// The shell's folder takes long to get at start-up: a copy that keeps its file beside it, or was
// given one, never asks for it.
TEST(ChooseSettingsLocation, AsksForTheApplicationDataFolderOnlyForAnInstalledCopy) {
  struct Case {
    std::string given;
    bool programWritable;
    bool asked;
  };
  for (const Case& c : {Case{kGiven, false, false}, Case{"", true, false}, Case{"", false, true}}) {
    FakeSettingsFolders folders;
    if (c.programWritable) folders.writable.insert(kProgram);
    bool asked = false;
    ChooseSettingsLocation({c.given, kProgram, [&] {
                              asked = true;
                              return kAppData;
                            }},
                           folders);
    EXPECT_EQ(asked, c.asked) << c.given << " " << c.programWritable;
  }
}

TEST(SettingsSaved, ThePreSeededFileGivesWayToTheSavedOne) {
  FakeSettingsFolders folders;
  SettingsLocation location = ChooseSettingsLocation({"", kProgram, AppData}, folders);
  ASSERT_EQ(location.readPath, kBeside);
  SettingsSaved(location);
  EXPECT_EQ(location.readPath, kOwn);
  EXPECT_EQ(location.savePath, kOwn);
}

TEST(ShownSettingsPath, NamesTheFileInUseAndWhereSaveWritesWhenThatDiffers) {
  EXPECT_EQ(ShownSettingsPath({kGiven, kGiven, false}), kGiven);
  EXPECT_EQ(ShownSettingsPath({kBeside, kOwn, true}), kBeside + " (Save writes " + kOwn + ")");
}

}  // namespace
}  // namespace gyrandel
