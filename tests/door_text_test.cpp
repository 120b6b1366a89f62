// The shared text routines: whole numbers, lines and ASCII case.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "door/base/text.h"

namespace {

TEST(TextTest, WholeNumbersAreASignAndDigitsOnly) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  } cases[] = {{"0", 0},          {"42", 42},        {"-7", -7},     {"+15", 15},
               {"", std::nullopt}, {"-", std::nullopt}, {"+", std::nullopt}, {"12a", std::nullopt},
               {" 3", std::nullopt}, {"3 ", std::nullopt}, {"1.5", std::nullopt}, {"--1", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ReadWholeNumber(c.text, 1000000), c.value) << '"' << c.text << '"';
  // Past the cap the value stops growing, so any caller's range check sees it
  // as too large, however many digits follow.
  std::optional<int64_t> huge = ReadWholeNumber(std::string(400, '9'), 1000000);
  ASSERT_TRUE(huge);
  EXPECT_GT(*huge, 1000000);
  EXPECT_LT(*huge, 100000000);
  EXPECT_LT(*ReadWholeNumber("-" + std::string(400, '9'), 1000000), -1000000);
}

TEST(TextTest, LinesEndWithLfOrCrLfAndCtrlZEndsTheText) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {{"", {}},
               {"one", {"one"}},
               {"one\r\ntwo\r\n", {"one", "two"}},
               {"one\ntwo", {"one", "two"}},
               {"a\r\n\r\nb\n", {"a", "", "b"}},
               {"bare\rcr\n", {"bare\rcr"}}};
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
  EXPECT_EQ(SplitLines("1\n2\n3\n4\n", 2), (Lines{"1", "2"}));
  EXPECT_EQ(SplitLines(TextBeforeEof(std::string("kept\r\n\x1a" "dropped\r\n"))), (Lines{"kept"}));
}

TEST(TextTest, CaseIsFoldedForAsciiLettersOnly) {
  EXPECT_TRUE(SameIgnoringCase("Sir Robin", "SIR ROBIN"));
  EXPECT_FALSE(SameIgnoringCase("Sir Robin", "SIR ROBIN "));
  EXPECT_FALSE(SameIgnoringCase("\x81", "\x9A"));  // code page 437 u and U umlaut stay apart
  EXPECT_EQ(LowerAscii("MSGS.DAT \xC4"), "msgs.dat \xC4");
  EXPECT_EQ(UpperAscii("door32.sys \x81"), "DOOR32.SYS \x81");
}

}  // namespace
