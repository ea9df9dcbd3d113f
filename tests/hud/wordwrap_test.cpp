// Word wrap: paragraphs, greedy lines at break characters, hard cuts,
// Japanese break points and the font's opening quotes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/WordWrap.h"

namespace {

using Lines = std::vector<TextBuilder>;

TEST(WordWrapTest, ParagraphsAndGreedyLines) {
  struct Case {
    const char* what;
    std::u16string text;
    int width;
    Lines lines;
  };
  const Case cases[] = {
      {"empty text", u"", 10, {u""}},
      {"blank line between paragraphs", u"ab\r\n\r\ncd", 10, {u"ab", u"", u"cd"}},
      {"trailing break", u"ab\r\n", 10, {u"ab", u""}},
      {"breaks at the last blank", u"the cat sat on", 8, {u"the cat", u"sat on"}},
      {"word longer than the width", u"abcdefghij", 4, {u"abcd", u"efgh", u"ij"}},
      {"long word after a short one", u"a bcdefg", 4, {u"a", u"bcde", u"fg"}},
      {"exact width keeps trailing blanks", u"abc  ", 5, {u"abc  "}},
      {"one longer breaks at its blank", u"abc def", 6, {u"abc", u"def"}},
      {"break character at s + width stays on the line", u"abcd,ef", 4, {u"abcd,", u"ef"}},
      {"hyphen and full stop break", u"well-known. yes", 6, {u"well-", u"known.", u"yes"}},
      {"lone line feed and tab are trimmed", u"ab\ncd\tef", 3, {u"ab", u"cd", u"ef"}},
      {"zero-width space removed", u"ab\u200Bcd", 20, {u"abcd"}},
      {"width below one still moves on", u"abc", 0, {u"a", u"b", u"c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WordWrap::Wrap(c.text, c.width), c.lines) << c.what;
}

TEST(WordWrapTest, JapaneseBreaksBetweenCharactersButNotBeforeClosingMarks) {
  // Twelve kana: marks after each of the first eleven, doubled on the 1st,
  // 4th, 7th and 10th, so the lines hold 4, 5 and 3 characters at width 10.
  const std::u16string kana = u"\u3042\u3044\u3046\u3048\u304A\u304B\u304D\u304F\u3051\u3053\u3055\u3057";
  EXPECT_EQ(WordWrap::Wrap(kana, 10), (Lines{kana.substr(0, 4), kana.substr(4, 5), kana.substr(9)}));

  // A longer run with closing marks (。 、 ？) at width 20.
  std::u16string text;
  const char16_t closers[] = {12290, 12289, 65311};
  for (int i = 0; i < 60; ++i) {
    text.push_back(static_cast<char16_t>(0x3042 + (i % 40)));
    if (i % 7 == 6) text.push_back(closers[(i / 7) % 3]);
  }
  const Lines lines = WordWrap::Wrap(text, 20);
  ASSERT_GT(lines.size(), 3u);
  std::u16string joined;
  for (const TextBuilder& l : lines) {
    EXPECT_EQ(l.find(u'\u00A7'), std::u16string::npos);
    ASSERT_FALSE(l.empty());
    for (char16_t c : closers) EXPECT_NE(l.front(), c) << "a line starts with a closing mark";
    EXPECT_LE(l.size(), 10u);  // about 2.3 width units per character
    joined += l;
  }
  EXPECT_EQ(joined, text);
}

TEST(WordWrapTest, QuotesOpenAndCloseAcrossLines) {
  const Lines lines = WordWrap::Wrap(u"He said \"go away now\" and \u2018left\u2019. \"Yes\"", 12);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], u"He said \u0082go");
  EXPECT_EQ(lines[1], u"away now\"");
  EXPECT_EQ(lines[2], u"and \u0083left\u2019.");
  EXPECT_EQ(lines[3], u"\u0082Yes\"");
}

}  // namespace
