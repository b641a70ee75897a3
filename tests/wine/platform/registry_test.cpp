// Text values of the user's registry through RegistryKey, in a key of the test's own.
#include "platform/registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace gyrandel::platform {
namespace {

constexpr char kTestKey[] = "Software\\GyrandelRegistryTest";

class RegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey); }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey); }

  // A value written behind the class's back, of any type.
  static void Put(const char* name, DWORD type, const void* data, DWORD bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(key);
  }
};

TEST_F(RegistryKeyTest, AMissingKeyReadsNothingAndWritingCreatesIt) {
  const RegistryKey reading(kTestKey, false);
  EXPECT_FALSE(reading.IsOpen());
  EXPECT_EQ(reading.Error(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reading.ReadText("v"), std::nullopt);

  RegistryKey writing(kTestKey, true);
  ASSERT_TRUE(writing.IsOpen());
  const std::string text = "\"C:\\Caf\xC3\xA9 \\gyrandel.exe\" /rotate";
  EXPECT_EQ(writing.WriteText("v", text), ERROR_SUCCESS);
  EXPECT_EQ(RegistryKey(kTestKey, false).ReadText("v"), text);
  EXPECT_EQ(writing.Delete("v"), ERROR_SUCCESS);
  EXPECT_EQ(RegistryKey(kTestKey, false).ReadText("v"), std::nullopt);
  EXPECT_EQ(writing.Delete("v"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryKeyTest, ReadsOnlyTextValuesAsStored) {
  const DWORD number = 7;
  Put("number", REG_DWORD, &number, sizeof number);
  const char expand[] = "%SystemRoot%\\x.exe";
  Put("expand", REG_EXPAND_SZ, expand, sizeof expand);
  // Stored without its terminator, as a careless writer may.
  const char bare[] = {'a', 'b', 'c'};
  Put("bare", REG_SZ, bare, sizeof bare);
  Put("empty", REG_SZ, "", 1);
  const RegistryKey key(kTestKey, false);
  EXPECT_EQ(key.ReadText("number"), std::nullopt);
  EXPECT_EQ(key.ReadText("expand"), "%SystemRoot%\\x.exe");
  EXPECT_EQ(key.ReadText("bare"), "abc");
  EXPECT_EQ(key.ReadText("empty"), "");
  EXPECT_EQ(key.ReadText("absent"), std::nullopt);
}

}  // namespace
}  // namespace gyrandel::platform
