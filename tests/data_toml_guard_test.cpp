// The guard in front of the TOML reader: which bytes above 127 it lets
// through (inside every kind of quoted string, in comments) and where it
// stops one.
#include <gtest/gtest.h>

#include <string>

#include "data/toml_guard.h"

TEST(TomlGuard, BytesAboveAsciiOnlyInsideStringsAndComments) {
  struct Case {
    const char* what;
    std::string text;
    int line;
  } cases[] = {
      {"plain ASCII", "a = 1\n[t]\nb = \"x\"\n", 0},
      {"basic string", "a = \"caf\xc3\xa9\"\n", 0},
      {"escaped quote inside", "a = \"say \\\"\xc3\xa9\\\"\"\n", 0},
      {"literal string", "a = 'caf\xc3\xa9'\n", 0},
      {"multi-line basic", "a = \"\"\"\nx\n\xc3\xa9\"\"\"\nb = 1\n", 0},
      {"multi-line literal", "a = '''\n\xc3\xa9\n'''\n", 0},
      {"comment", "a = 1 # caf\xc3\xa9\n", 0},
      {"quoted key", "\"k\xc3\xa9\" = 1\n", 0},
      {"bare key", "k\xc3\xa9y = 1\n", 1},
      {"bare value", "a = 1\nb = \xc3\xa9\n", 2},
      {"after a multi-line string", "a = \"\"\"\n1\n2\"\"\"\nb = \xe2\x80\x94\n", 4},
      {"after an unclosed string the next line", "a = \"open\nb = \xc3\xa9\n", 2},
      {"a quote in a comment opens nothing", "# it's\nb = \xc3\xa9\n", 2},
      {"string at the very end", "a = \"\xc3", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LineOfByteOutsideStrings(c.text), c.line) << c.what;
}
