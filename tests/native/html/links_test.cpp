#include <gtest/gtest.h>

#include "html/links.h"

namespace gyrandel::html {
namespace {

// A target as a test name shows it: control and non-ASCII bytes as \xNN.
std::string Printable(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      const char* digits = "0123456789ABCDEF";
      out += "\\x";
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    }
  }
  return out + "\"";
}

struct ShellCase {
  std::string target;
  ShellTarget expected;
};

void PrintTo(const ShellCase& c, std::ostream* os) { *os << Printable(c.target); }

class ShellTargets : public ::testing::TestWithParam<ShellCase> {};

TEST_P(ShellTargets, OnlyWellFormedWebAndMailAddresses) {
  EXPECT_EQ(ShellTargetOf(GetParam().target), GetParam().expected) << GetParam().target;
}

constexpr ShellTarget kWeb = ShellTarget::Web;
constexpr ShellTarget kMail = ShellTarget::Mail;
constexpr ShellTarget kNone = ShellTarget::None;

INSTANTIATE_TEST_SUITE_P(
    Web, ShellTargets,
    ::testing::Values(
        ShellCase{"http://example.com/", kWeb}, ShellCase{"https://example.com/", kWeb},
        ShellCase{"http://example.com", kWeb}, ShellCase{"http://localhost:8080/a/b.htm", kWeb},
        ShellCase{"https://www.example-site.co.uk/path/page.html?q=a+b&x=%20y#top", kWeb},
        ShellCase{"http://192.168.0.1/", kWeb}, ShellCase{"http://Example.COM/Docs/", kWeb},
        ShellCase{"http://example.com?q=1", kWeb}, ShellCase{"http://example.com#top", kWeb},
        ShellCase{"http://xn--bcher-kva.example/", kWeb},
        ShellCase{"http://example.com/a/./b/", kWeb},
        // The query and fragment are not path segments.
        ShellCase{"http://example.com/search?q=../x", kWeb},
        // Schemes: exact and lower case; nothing else reaches the shell.
        ShellCase{"HTTP://example.com/", kNone}, ShellCase{"Https://example.com/", kNone},
        ShellCase{"http:/example.com/", kNone}, ShellCase{"http:example.com", kNone},
        ShellCase{"ftp://example.com/", kNone}, ShellCase{"file:///C:/Windows/notepad.exe", kNone},
        ShellCase{"javascript:alert(1)", kNone}, ShellCase{" http://example.com/", kNone},
        // Attacks seen: a path where the host should be, backslashes, dot segments.
        ShellCase{"http://..\\x.exe", kNone}, ShellCase{"http://..\\x.bat", kNone},
        ShellCase{"http://host/..\\..\\cmd.exe", kNone}, ShellCase{"http://a/%2e%2e/", kNone},
        ShellCase{"http://a/%2E%2e/b", kNone}, ShellCase{"http://a/b/..", kNone},
        ShellCase{"http://a/b/../c", kNone}, ShellCase{"http://a/.%2e/", kNone},
        ShellCase{"http://a/x%2f..%2fy", kNone}, ShellCase{"http://a/%5c", kNone},
        ShellCase{"http://a/\\", kNone}, ShellCase{"http://a\\b/", kNone},
        // Control characters, written or escaped, and characters a URL never holds unescaped.
        ShellCase{"http://a/b\r\nc", kNone}, ShellCase{std::string("http://a/\0x", 11), kNone},
        ShellCase{"http://a/\x7F", kNone}, ShellCase{"http://a/%0d%0a", kNone},
        ShellCase{"http://a/?q=%00", kNone}, ShellCase{"http://a/ b", kNone},
        ShellCase{"http://a/\"--new-window", kNone}, ShellCase{"http://a/<x>", kNone},
        ShellCase{"http://a/%zz", kNone}, ShellCase{"http://a/%4", kNone},
        ShellCase{"http://a/caf\xC3\xA9", kNone},
        // Host names.
        ShellCase{"http://", kNone}, ShellCase{"http:///x", kNone}, ShellCase{"http://./", kNone},
        ShellCase{"http://a..b/", kNone}, ShellCase{"http://.a/", kNone}, ShellCase{"http://a./", kNone},
        ShellCase{"http://-a.com/", kNone}, ShellCase{"http://a-.com/", kNone},
        ShellCase{"http://a_b.com/", kNone}, ShellCase{"http://user@host/", kNone},
        ShellCase{"http://user:pw@host/", kNone}, ShellCase{"http://[::1]/", kNone},
        ShellCase{"http://b\xC3\xBC" "cher.example/", kNone}, ShellCase{"http://%41.com/", kNone},
        ShellCase{"http://" + std::string(63, 'a') + ".com/", kWeb},
        ShellCase{"http://" + std::string(64, 'a') + ".com/", kNone},
        // 253 characters at most.
        ShellCase{"http://" + std::string(63, 'a') + "." + std::string(63, 'b') + "." +
                      std::string(63, 'c') + "." + std::string(61, 'd') + "/",
                  kWeb},
        ShellCase{"http://" + std::string(63, 'a') + "." + std::string(63, 'b') + "." +
                      std::string(63, 'c') + "." + std::string(62, 'd') + "/",
                  kNone},
        // Ports.
        ShellCase{"http://a:1/", kWeb}, ShellCase{"http://a:65535/", kWeb},
        ShellCase{"http://a:0/", kNone}, ShellCase{"http://a:65536/", kNone},
        ShellCase{"http://a:/", kNone}, ShellCase{"http://a:80:80/", kNone},
        ShellCase{"http://a:8a/", kNone}, ShellCase{"http://a:000080/", kNone}));

INSTANTIATE_TEST_SUITE_P(
    Mail, ShellTargets,
    ::testing::Values(
        ShellCase{"mailto:someone@example.com", kMail},
        ShellCase{"mailto:first.last+help@mail.example.co.uk", kMail},
        ShellCase{"mailto:a_b-c@example.com?subject=Gyrandel%20help", kMail},
        ShellCase{"mailto:x@localhost", kMail},
        ShellCase{"Mailto:x@example.com", kNone}, ShellCase{"MAILTO:x@example.com", kNone},
        ShellCase{"mailto:", kNone}, ShellCase{"mailto:someone", kNone},
        ShellCase{"mailto:@example.com", kNone}, ShellCase{"mailto:a@", kNone},
        ShellCase{"mailto:a@@example.com", kNone}, ShellCase{"mailto:a@b@example.com", kNone},
        ShellCase{"mailto:.a@example.com", kNone}, ShellCase{"mailto:a.@example.com", kNone},
        ShellCase{"mailto:a..b@example.com", kNone}, ShellCase{"mailto:a@b..c", kNone},
        ShellCase{"mailto:a b@example.com", kNone}, ShellCase{"mailto:\"a\"@example.com", kNone},
        ShellCase{"mailto:a@example.com,b@example.com", kNone},
        ShellCase{"mailto:a@example.com:25", kNone}, ShellCase{"mailto:a@example.com/x", kNone},
        ShellCase{"mailto:a@..\\x.exe", kNone}, ShellCase{"mailto:a@b\\c", kNone},
        ShellCase{"mailto:a@example.com\r\nBcc:b@example.com", kNone},
        ShellCase{"mailto:a@example.com?body=%0d%0a", kNone},
        ShellCase{"mailto:a@example.com?subject=a b", kNone},
        ShellCase{"mailto:" + std::string(64, 'a') + "@example.com", kMail},
        ShellCase{"mailto:" + std::string(65, 'a') + "@example.com", kNone}));

INSTANTIATE_TEST_SUITE_P(Other, ShellTargets,
                         ::testing::Values(ShellCase{"other.htm", kNone}, ShellCase{"#options", kNone},
                                           ShellCase{"", kNone}, ShellCase{"x.bat", kNone}));

struct LocalCase {
  const char* root;
  const char* base;
  const char* target;
  const char* file;  // nullptr: refused
  const char* anchor;
};

void PrintTo(const LocalCase& c, std::ostream* os) { *os << Printable(c.target); }

class LocalLinks : public ::testing::TestWithParam<LocalCase> {};

TEST_P(LocalLinks, ResolveInsideTheHelpFolderOnly) {
  const auto& c = GetParam();
  const std::optional<LocalLink> link = ResolveLocalLink(c.root, c.base, c.target);
  if (c.file == nullptr) {
    EXPECT_FALSE(link.has_value()) << c.target << " -> " << (link ? link->file : "");
    return;
  }
  ASSERT_TRUE(link.has_value()) << c.target;
  EXPECT_EQ(link->file, c.file) << c.target;
  EXPECT_EQ(link->anchor, c.anchor) << c.target;
}

constexpr const char* kRoot = "C:\\Apps\\";
constexpr const char* kHelp = "C:\\Apps\\Gyrandel.htm";
constexpr const char* kRefused = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Followed, LocalLinks,
    ::testing::Values(
        LocalCase{kRoot, kHelp, "#tray", "", "tray"},
        LocalCase{kRoot, kHelp, "#caf%C3%A9", "", "caf\xC3\xA9"},
        LocalCase{kRoot, kHelp, "", "", ""},
        LocalCase{kRoot, kHelp, "more.htm", "C:\\Apps\\more.htm", ""},
        LocalCase{kRoot, kHelp, "More.HTML#x", "C:\\Apps\\More.HTML", "x"},
        LocalCase{kRoot, kHelp, "sub/page.htm#x", "C:\\Apps\\sub\\page.htm", "x"},
        LocalCase{kRoot, kHelp, "a%20b.htm", "C:\\Apps\\a b.htm", ""},
        LocalCase{kRoot, kHelp, "./sub/../more.htm", "C:\\Apps\\more.htm", ""},
        LocalCase{kRoot, "C:\\Apps\\sub\\page.htm", "../more.htm", "C:\\Apps\\more.htm", ""},
        // The root compares without regard to letter case, with or without its last separator.
        LocalCase{"c:\\apps", kHelp, "more.htm", "C:\\Apps\\more.htm", ""},
        // A file URL names its path directly, once its three slashes are taken off.
        LocalCase{kRoot, kHelp, "file:///C:/Apps/more.htm", "C:\\Apps\\more.htm", ""},
        LocalCase{kRoot, kHelp, "FILE:///c:\\apps\\sub\\x.htm#a", "c:\\apps\\sub\\x.htm", "a"},
        LocalCase{kRoot, kHelp, "file:///C:/Apps/a%20b.htm", "C:\\Apps\\a b.htm", ""},
        // A help folder on a share stays on that share.
        LocalCase{"\\\\server\\share\\help\\", "\\\\server\\share\\help\\Gyrandel.htm", "z.htm",
                  "\\\\server\\share\\help\\z.htm", ""},
        LocalCase{"/srv/help/", "/srv/help/index.htm", "z.htm", "/srv/help/z.htm", ""}));

INSTANTIATE_TEST_SUITE_P(
    Refused, LocalLinks,
    ::testing::Values(
        // Out of the help folder.
        LocalCase{kRoot, kHelp, "../x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "./../../../x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "sub/../../x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "%2e%2e/x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "..%5cx.htm", kRefused, ""},
        LocalCase{"C:\\Apps\\Help\\", "C:\\Apps\\Help\\a.htm", "../HelpOther/x.htm", kRefused, ""},
        // Absolute and rooted paths, shares, drives.
        LocalCase{kRoot, kHelp, "C:\\Apps\\more.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "D:\\other\\y.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "C:more.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "\\Apps\\more.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "/Apps/more.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "\\\\server\\share\\x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "//server/share/x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "%5c%5cserver%5cshare%5cx.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "\\\\?\\C:\\Apps\\more.htm", kRefused, ""},
        // File URLs outside the folder or of another form.
        LocalCase{kRoot, kHelp, "file:///C:/Windows/x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "file:///C:/Apps/../x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "file://server/share/x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "file:////server/share/x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "file:///\\\\server\\share\\x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "file://C:/Apps/more.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "file:/C:/Apps/more.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "file:more.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "file:///C:", kRefused, ""},
        // Other schemes and what the shell would not take.
        LocalCase{kRoot, kHelp, "HTTP://example.com/", kRefused, ""},
        LocalCase{kRoot, kHelp, "http://..\\x.exe", kRefused, ""},
        LocalCase{kRoot, kHelp, "https://example.com/x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "mailto:a@example.com", kRefused, ""},
        // Not a page.
        LocalCase{kRoot, kHelp, "x.bat", kRefused, ""},
        LocalCase{kRoot, kHelp, "x.exe", kRefused, ""},
        LocalCase{kRoot, kHelp, "x.htm.exe", kRefused, ""},
        LocalCase{kRoot, kHelp, "x.htmx", kRefused, ""},
        LocalCase{kRoot, kHelp, "sub", kRefused, ""},
        LocalCase{kRoot, kHelp, "sub/", kRefused, ""},
        // Names Windows reads differently from how they are written.
        LocalCase{kRoot, kHelp, "x.htm:stream", kRefused, ""},
        LocalCase{kRoot, kHelp, "x.bat::$DATA.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "x.htm.", kRefused, ""},
        LocalCase{kRoot, kHelp, "x.htm%20", kRefused, ""},
        LocalCase{kRoot, kHelp, "sub./x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "con.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "NUL.html", kRefused, ""},
        LocalCase{kRoot, kHelp, "sub/com1.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "lpt9.x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "aux/x.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "x*.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "x?.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "x%22.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "a%00.htm", kRefused, ""},
        LocalCase{kRoot, kHelp, "a\x01.htm", kRefused, ""},
        // Nothing to resolve against: a document loaded from a text, or no help folder.
        LocalCase{kRoot, "", "more.htm", kRefused, ""},
        LocalCase{"", kHelp, "more.htm", kRefused, ""}));

// Names that are not device names, though they begin like one.
INSTANTIATE_TEST_SUITE_P(
    NotDevices, LocalLinks,
    ::testing::Values(LocalCase{kRoot, kHelp, "console.htm", "C:\\Apps\\console.htm", ""},
                      LocalCase{kRoot, kHelp, "com10.htm", "C:\\Apps\\com10.htm", ""},
                      LocalCase{kRoot, kHelp, "nullity.htm", "C:\\Apps\\nullity.htm", ""}));

}  // namespace
}  // namespace gyrandel::html
