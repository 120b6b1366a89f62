// The guard in front of the TOML reader: the text it hands on is ASCII and
// means the same; letters outside ASCII anywhere but in strings and
// comments, or not UTF-8, are refused with their line.
#include <gtest/gtest.h>

#include <string>

#include "data/toml_guard.h"

TEST(TomlGuard, LettersOutsideAsciiBecomeEscapesOrAreRefused) {
  struct Case {
    const char* what;
    std::string text;
    std::string ascii;  // when accepted
    int badLine;
  } cases[] = {
      {"plain ASCII stays", "a = 1\n[t]\nb = \"x\" # y\n", "a = 1\n[t]\nb = \"x\" # y\n", 0},
      {"basic string", "a = \"caf\xc3\xa9\"\n", "a = \"caf\\u00E9\"\n", 0},
      {"escapes kept", "a = \"\\\"\xc3\xa9\\\\\"\n", "a = \"\\\"\\u00E9\\\\\"\n", 0},
      {"four-byte letter", "a = \"\xf0\x9f\x90\x89\"\n", "a = \"\\U0001F409\"\n", 0},
      {"literal string", "a = 'C:\\x \"\xc3\xa9\"'\n", "a = \"C:\\\\x \\\"\\u00E9\\\"\"\n", 0},
      {"multi-line basic", "a = \"\"\"\nx\n\xc3\xa9\"\"\"\nb = 1\n", "a = \"\"\"\nx\n\\u00E9\"\"\"\nb = 1\n", 0},
      {"multi-line literal ending in quotes", "a = '''\n\xc3\xa9'''''\n", "a = \"\"\"\n\\u00E9''\"\"\"\n", 0},
      {"comment", "a = 1 # caf\xc3\xa9\n", "a = 1 # caf??\n", 0},
      {"quoted key", "\"k\xc3\xa9\" = 1\n", "\"k\\u00E9\" = 1\n", 0},
      {"a quote in a comment opens nothing", "# it's\nb = '\xc3\xa9'\n", "# it's\nb = \"\\u00E9\"\n", 0},
      {"bare key", "k\xc3\xa9y = 1\n", "", 1},
      {"bare value", "a = 1\nb = \xc3\xa9\n", "", 2},
      {"after a multi-line string", "a = \"\"\"\n1\n2\"\"\"\nb = \xe2\x80\x94\n", "", 4},
      {"not UTF-8 in a string", "a = 1\nb = \"\xe9t\xe9\"\n", "", 2},
      {"overlong form", "a = \"\xc0\xaf\"\n", "", 1},
  };
  for (const Case& c : cases) {
    int bad = -1;
    std::string ascii = TomlAsAscii(c.text, bad);
    EXPECT_EQ(bad, c.badLine) << c.what;
    for (char ch : ascii) EXPECT_LT(static_cast<unsigned char>(ch), 128u) << c.what;
    if (c.badLine == 0) {
      EXPECT_EQ(ascii, c.ascii) << c.what;
    }
  }
}
