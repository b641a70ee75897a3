#include <gtest/gtest.h>

#include "html/links.h"

namespace gyrandel::html {
namespace {

struct ShellCase {
  const char* target;
  bool shell;
};

class ShellTargets : public ::testing::TestWithParam<ShellCase> {};

TEST_P(ShellTargets, OnlyExactLowerCasePrefixes) {
  EXPECT_EQ(IsShellTarget(GetParam().target), GetParam().shell) << GetParam().target;
}

INSTANTIATE_TEST_SUITE_P(Table, ShellTargets,
                         ::testing::Values(ShellCase{"http://example.com/", true},
                                           ShellCase{"mailto:someone@example.com", true},
                                           ShellCase{"HTTP://example.com/", false},
                                           ShellCase{"Mailto:x@example.com", false},
                                           ShellCase{"https://example.com/", false},
                                           ShellCase{"http:/", false},
                                           ShellCase{"other.htm", false},
                                           ShellCase{"#options", false},
                                           ShellCase{"", false}));

struct LocalCase {
  const char* base;
  const char* target;
  const char* file;
  const char* anchor;
};

class LocalLinks : public ::testing::TestWithParam<LocalCase> {};

TEST_P(LocalLinks, Resolve) {
  const auto& c = GetParam();
  LocalLink link = ResolveLocalLink(c.base, c.target);
  EXPECT_EQ(link.file, c.file) << c.target;
  EXPECT_EQ(link.anchor, c.anchor) << c.target;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LocalLinks,
    ::testing::Values(
        LocalCase{"C:\\Apps\\Gyrandel.htm", "#tray", "", "tray"},
        LocalCase{"C:\\Apps\\Gyrandel.htm", "more.htm", "C:\\Apps\\more.htm", ""},
        LocalCase{"C:\\Apps\\Gyrandel.htm", "sub/page.htm#x", "C:\\Apps\\sub\\page.htm", "x"},
        LocalCase{"C:\\Apps\\help\\Gyrandel.htm", "../a%20b.htm", "C:\\Apps\\a b.htm", ""},
        LocalCase{"C:\\Apps\\Gyrandel.htm", "./../../../x.htm", "C:\\x.htm", ""},
        LocalCase{"C:\\Apps\\Gyrandel.htm", "D:\\other\\y.htm", "D:\\other\\y.htm", ""},
        LocalCase{"/srv/help/index.htm", "z.htm", "/srv/help/z.htm", ""}));

}  // namespace
}  // namespace gyrandel::html
