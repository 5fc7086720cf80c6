// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The DOS view of host names: which names stay, which get aliases and
// which ones, FCB expansion and wildcard matching.
#include "host/volumes/dos_names.h"
#include "host/volumes/dos_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

std::string FcbText(const Fcb& fcb) { return std::string(fcb.begin(), fcb.end()); }

TEST(ValidShortName, Table) {
  struct {
    const char* name;
    bool want;
  } cases[] = {
      {"A", true},
      {"README.TXT", true},
      {"readme.txt", true},
      {"12345678.123", true},
      {"{}~!#$%&.'()", true},
      {"A-B_C@^`", true},
      {"", false},
      {"123456789", false},
      {"A.1234", false},
      {"A.", false},
      {".A", false},
      {"A B", false},
      {"A+B", false},
      {"A,B", false},
      {"A;B=C", false},
      {"[A]", false},
      {"A.B.C", false},
      {"caf\xC3\xA9", false},
      {"TAB\tX", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidShortName(c.name), c.want);
  }
}

TEST(AssignShortNames, OneNameAtATime) {
  struct {
    const char* host;
    const char* want;
  } cases[] = {
      {"readme.txt", "README.TXT"},
      {"MixedCa.Se", "MIXEDCA.SE"},
      {".bashrc", "BASHRC~1"},
      {"..hidden.conf", "HIDDEN~1.CON"},
      {".config.d", "CONFIG~1.D"},
      {"archive.tar.gz", "ARCHIV~1.GZ"},
      {"My Document.html", "MYDOCU~1.HTM"},
      {"a b", "AB~1"},
      {"x.html5", "X~1.HTM"},
      {"a+b=c[1].txt", "A_B_C_~1.TXT"},
      {"trailing.", "TRAILI~1"},
      {"...", "_~1"},
      {" . ", "_~1"},
      {"caf\xC3\xA9.txt", "CAF\x90~1.TXT"},     // e acute: its capital
      {"na\xC3\xAFve", "NAIVE~1"},              // i diaeresis: plain I, as DOS's table
      {"\xC3\xA6sir", "\x92SIR~1"},             // ae ligature: its capital
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "__~1.TXT"},  // no glyph in code page 437
      {"\xFF\xFE.bin", "__~1.BIN"},             // no UTF-8 at all
      {"line\nbreak", "LINE_B~1"},
      {"verylongbasename", "VERYLO~1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    std::vector<std::string> got = AssignShortNames({c.host});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.want);
  }
}

TEST(AssignShortNames, WholeDirectories) {
  struct {
    const char* what;
    std::vector<std::string_view> hosts;  // in byte order
    std::vector<std::string> want;
  } cases[] = {
      {"case pair: the first in byte order keeps the name",
       {"README.TXT", "readme.txt"},
       {"README.TXT", "README~1.TXT"}},
      {"case pair of mixed forms", {"Notes.md", "notes.MD"}, {"NOTES.MD", "NOTES~1.MD"}},
      {"numbers count up per basis",
       {"long name 1.txt", "long name 2.txt", "long name 3.doc"},
       {"LONGNA~1.TXT", "LONGNA~2.TXT", "LONGNA~1.DOC"}},
      {"a real name that looks like an alias keeps it",
       {"a b.txt", "ab~1.txt"},
       {"AB~2.TXT", "AB~1.TXT"}},
      {"an alias steps over a real name", {"FOOBAR~1.TXT", "foo bar.txt"}, {"FOOBAR~1.TXT", "FOOBAR~2.TXT"}},
      {"dotfile and its plain twin", {".profile", "profile"}, {"PROFIL~1", "PROFILE"}},
      {"same basis from different names",
       {"My File.txt", "my file.txt", "myfile.txt.bak"},
       {"MYFILE~1.TXT", "MYFILE~2.TXT", "MYFILE~1.BAK"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AssignShortNames(c.hosts), c.want);
  }
}

TEST(AssignShortNames, TenAndMoreMakeRoomForTheNumber) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 120; ++i) hosts.push_back("Holiday Picture " + std::to_string(1000 + i) + ".jpeg");
  std::vector<std::string_view> views(hosts.begin(), hosts.end());
  std::vector<std::string> got = AssignShortNames(views);
  EXPECT_EQ(got[0], "HOLIDA~1.JPE");
  EXPECT_EQ(got[8], "HOLIDA~9.JPE");
  EXPECT_EQ(got[9], "HOLID~10.JPE");
  EXPECT_EQ(got[99], "HOLI~100.JPE");
  // The same names on every run.
  EXPECT_EQ(AssignShortNames(views), got);
}

TEST(AssignShortNames, AliasesAreUniqueInLargeDirectories) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 20000; ++i) hosts.push_back("entry number " + std::to_string(i));
  std::sort(hosts.begin(), hosts.end());
  std::vector<std::string_view> views(hosts.begin(), hosts.end());
  std::vector<std::string> got = AssignShortNames(views);
  std::vector<std::string> sorted = got;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (const std::string& name : got) EXPECT_LE(name.size(), 12u) << name;
}

TEST(ToFcb, Table) {
  struct {
    const char* name;
    const char* want;
  } cases[] = {
      {"*.*", "???????????"},
      {"*", "????????   "},
      {"*.", "????????   "},
      {"NAME.*", "NAME    ???"},
      {"?", "?          "},
      {"readme.txt", "README  TXT"},
      {"LONGFILENAME.TEXT", "LONGFILETEX"},
      {"A*B.C", "A???????C  "},
      {"R?AD*.T*", "R?AD????T??"},
      {".", ".          "},
      {"..", "..         "},
      {"", "           "},
      {".TXT", "        TXT"},
      {"A.B.C", "A       B  "},
      {"caf\x82", "CAF\x90       "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FcbText(ToFcb(c.name)), c.want);
  }
}

TEST(FcbMatches, DosWildcardRules) {
  struct {
    const char* pattern;
    const char* name;
    bool want;
  } cases[] = {
      {"*.*", "README.TXT", true},
      {"*.*", "README", true},
      {"*.*", ".", true},
      {"*", "README", true},
      {"*", "README.TXT", false},
      {"*", "..", true},
      {"*.TXT", "A.TXT", true},
      {"*.TXT", "A.TX", false},
      {"*.T", "A.TXT", false},
      {"?", "A", true},
      {"?", "AB", false},
      {"A?", "A", true},
      {"A?", "AB", true},
      {"A?", "ABC", false},
      {"README.*", "README", true},
      {"README.*", "README.TXT", true},
      {"README.*", "READ.TXT", false},
      {"R*.T?T", "README.TXT", true},
      {"foo", "FOO", true},
      {"FOO", "FOO.BAR", false},
      {"*.", "FOO", true},
      {"*.", "FOO.BAR", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
    EXPECT_EQ(FcbMatches(ToFcb(c.pattern), ToFcb(c.name)), c.want);
  }
}

TEST(FcbToName, Table) {
  struct {
    const char* fcb;
    const char* want;
  } cases[] = {
      {"COMMAND COM", "COMMAND.COM"},
      {"README     ", "README"},
      {"ABCDEFGHIJK", "ABCDEFGH.IJK"},
      {"HELLO WORLD", "HELLO WO.RLD"},
      {".          ", "."},
      {"..         ", ".."},
      {"A       B  ", "A.B"},
      {"        TXT", ".TXT"},
      {"AB CD   E F", "AB CD.E F"},
      {"\xE5X      \xFF\x01 ", "\xE5X.\xFF\x01"},
      {"           ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fcb);
    Fcb fcb;
    std::copy(c.fcb, c.fcb + 11, fcb.begin());
    EXPECT_EQ(FcbToName(fcb), c.want);
    // The text an entry's name is made from its FCB form, the same.
    EXPECT_EQ(ShortNameOf(fcb).view(), c.want);
  }
}

TEST(DosUpperCase, LettersOnly) {
  struct {
    uint8_t in;
    uint8_t want;
  } cases[] = {
      {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'1', '1'}, {'~', '~'}, {0x81, 0x9A},
      {0x84, 0x8E}, {0x85, 'A'}, {0xA4, 0xA5}, {0x9A, 0x9A}, {0xE1, 0xE1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.in));
    EXPECT_EQ(DosUpperCase(c.in), c.want);
  }
}

}  // namespace
}  // namespace host
