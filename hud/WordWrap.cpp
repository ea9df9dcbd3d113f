#include "hud/WordWrap.h"

#include <algorithm>
#include <string_view>

namespace {

// Break mark put between Japanese characters; it counts one character of
// width and is removed from the finished lines.
constexpr char16_t kBreakMark = u'\u00A7';
constexpr char16_t kZeroWidthSpace = 8203;
constexpr char16_t kIdeographicFullStop = 12290;
constexpr char16_t kIdeographicComma = 12289;
constexpr char16_t kFullWidthQuestion = 65311;
constexpr char16_t kLeftSingleQuote = 0x2018;
// The font's opening quotes.
constexpr char16_t kOpenDouble = 130;
constexpr char16_t kOpenSingle = 131;

bool IsBreak(char16_t c) {
  switch (c) {
    case u' ':
    case u',':
    case u'.':
    case u'?':
    case u'!':
    case u':':
    case u';':
    case u'-':
    case u'\n':
    case u'\r':
    case u'\t':
    case kBreakMark: return true;
    default: return false;
  }
}

bool IsTrimmed(char16_t c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; }

bool IsJapanese(char16_t c) { return c >= 12000; }

// Break marks between two Japanese characters (never before the closing
// marks); every third insertion, starting with the first, is doubled.
TextBuilder MarkJapaneseBreaks(std::u16string_view para) {
  TextBuilder out;
  out.reserve(para.size() * 2);
  int n = 0;
  for (size_t i = 0; i < para.size(); ++i) {
    out.push_back(para[i]);
    if (i + 1 >= para.size()) break;
    const char16_t next = para[i + 1];
    if (IsJapanese(para[i]) && IsJapanese(next) && next != kIdeographicFullStop && next != kIdeographicComma &&
        next != kFullWidthQuestion) {
      out.push_back(kBreakMark);
      if (n % 3 == 0) out.push_back(kBreakMark);
      ++n;
    }
  }
  return out;
}

// One line of [s, end), trimmed, without break marks and zero-width spaces.
TextBuilder TakeLine(const TextBuilder& para, size_t s, size_t end, bool trim) {
  if (trim) {
    while (s < end && IsTrimmed(para[s])) ++s;
    while (end > s && IsTrimmed(para[end - 1])) --end;
  }
  TextBuilder line;
  line.reserve(end - s);
  for (size_t i = s; i < end; ++i)
    if (para[i] != kBreakMark && para[i] != kZeroWidthSpace) line.push_back(para[i]);
  return line;
}

void WrapParagraph(const TextBuilder& para, size_t width, std::vector<TextBuilder>& lines) {
  const size_t len = para.size();
  if (len == width) {
    lines.push_back(TakeLine(para, 0, len, false));
    return;
  }
  size_t s = 0;
  do {
    size_t end;
    if (s + width > len) {
      end = len;
    } else {
      end = s;  // not beyond s: no break found
      for (size_t p = std::min(len - 1, s + width) + 1; p-- > s;)
        if (IsBreak(para[p])) {
          end = p + 1;
          break;
        }
      if (end <= s) end = std::min(s + width, len);
    }
    lines.push_back(TakeLine(para, s, end, true));
    s = end;
  } while (s < len);
}

}  // namespace

std::vector<TextBuilder> WordWrap::Wrap(const TextBuilder& text, int width) {
  // A width below one character could never move on.
  const size_t w = width < 1 ? 1 : static_cast<size_t>(width);
  std::vector<TextBuilder> lines;
  const std::u16string_view all(text);
  size_t start = 0;
  while (true) {
    const size_t brk = all.find(u"\r\n", start);
    const std::u16string_view para = all.substr(start, brk == std::u16string_view::npos ? all.npos : brk - start);
    WrapParagraph(MarkJapaneseBreaks(para), w, lines);
    if (brk == std::u16string_view::npos) break;
    start = brk + 2;
  }
  // Opening quotes: the font has its own characters for them; straight
  // double quotes alternate opening and closing across the whole text.
  bool open = true;
  for (TextBuilder& line : lines)
    for (char16_t& c : line) {
      if (c == kLeftSingleQuote) {
        c = kOpenSingle;
      } else if (c == u'"') {
        if (open) c = kOpenDouble;
        open = !open;
      }
    }
  return lines;
}
