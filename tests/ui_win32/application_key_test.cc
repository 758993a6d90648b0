// The program's settings key in the registry: what it stores reads back,
// and a key that cannot be made says so in the words for it.

#include "ui/win32/application_key.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/error.h"

namespace talvik::ui::win32 {
namespace {

constexpr char kKey[] = "Software\\Grimbol\\talvik-key-test";

class RegistryStoreTest : public testing::Test {
 protected:
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Grimbol\\talvik-key-test");
  }

  RegistryStore store_{kKey};
};

TEST_F(RegistryStoreTest, WhatIsStoredReadsBack) {
  store_.WriteAll("List", {{"Flags", "0"}, {"NormPos", "1,2,3,4"}});
  EXPECT_EQ(store_.Read("List", "Flags"), "0");
  EXPECT_EQ(store_.Read("List", "NormPos"), "1,2,3,4");
  EXPECT_EQ(store_.Read("List", "Visible"), std::nullopt);
  EXPECT_EQ(store_.Read("Log", "Flags"), std::nullopt);
}

TEST_F(RegistryStoreTest, AKeyThatCannotBeMadeIsSaidSo) {
  // No key name may be longer than 255 characters.
  const std::string section(300, 'x');
  try {
    store_.WriteAll(section, {{"Flags", "0"}});
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()),
              "Failed to create key " + std::string(kKey) + "\\" + section);
  }
}

}  // namespace
}  // namespace talvik::ui::win32
