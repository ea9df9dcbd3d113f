/*
 * Turns the string table's rune words into pages of dictionary words, and a composed message back
 * into displayed text. Init gathers the English and localised pairs and Build sorts them into the
 * shared State(). A message holds page and index numbers into that state, so after a rebuild the
 * same numbers may name other words. Draw gets its strings through ShownText and Word, measures
 * them all and then paints. Case and accent work is done on decoded code points, which are encoded
 * as UTF-8 again afterwards.
 */
#include "online/RuneMessage.h"

#include <algorithm>
#include <map>

#include "base/Loaded.h"
#include "base/Locale.h"
#include "content/DialogMgr.h"
#include "hud/Text.h"

namespace {

// The lead byte's top bits give the sequence length. A byte that cannot start a sequence, or whose
// sequence would run past the end, becomes one '?' and decoding resumes at the next byte, so bad
// input neither stalls the loop nor reads outside s.
std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out += U'?';
      ++i;
      continue;
    }
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
    // Each following byte adds six bits: C3 A9 starts with 3, and (3 << 6) | 0x29 makes 0xE9.
    for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3f);
    out += c;
    i += static_cast<size_t>(len);
  }
  return out;
}

std::string Encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xc0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xe0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out;
}

char32_t LowerChar(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x152 || c == 0x178) return c == 0x152 ? 0x153 : 0xFF;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

char32_t UpperChar(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  // Stops at 0xFE because the capital of 0xFF is 0x178, handled below; 0xF7 is the division sign.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0x153) return 0x152;
  if (c == 0xFF) return 0x178;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

// Knows capitals alone, so callers apply UpperChar first; a small accented letter would come back
// unchanged.
char32_t FoldAccent(char32_t c) {
  switch (c) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
    case 0xC4:
    case 0xC6:
      return U'A';
    case 0xC8:
    case 0xC9:
    case 0xCA:
    case 0xCB:
      return U'E';
    case 0xCC:
    case 0xCD:
    case 0xCE:
    case 0xCF:
      return U'I';
    case 0xD1:
      return U'N';
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0x152:
      return U'O';
    case 0xD9:
    case 0xDA:
    case 0xDB:
    case 0xDC:
      return U'U';
    case 0xDD:
    case 0x178:
      return U'Y';
    default:
      return c;
  }
}

// The collation key of a text: lower case with accents folded, so that
// "é" sorts with "e"; ties keep their order (the sort is stable).
std::u32string CollationKey(std::string_view s) {
  std::u32string k = Decode(s);
  // 0xE9 goes to 0xC9, then E, then e, and so compares equal to a plain e.
  for (char32_t& c : k) c = LowerChar(FoldAccent(UpperChar(c)));
  return k;
}

bool IsUpper(char32_t c) { return LowerChar(c) != c; }

constexpr const char* kPunctuation[] = {":", ".", ",", "?", "!"};

// The lower-case forms are made first and the capitalised ones derived from them, so a word given
// all in capitals keeps just its first one.
DictionaryWord MakeWord(const std::string& eng, const std::string& loc) {
  DictionaryWord w;
  w.engTextStr = w.engText = RuneMessage::Lower(eng);
  w.locTextStr = w.locText = RuneMessage::Lower(loc);
  w.fEngText = RuneMessage::CapitalFirst(w.engText);
  w.fLocText = RuneMessage::CapitalFirst(w.locText);
  return w;
}

}  // namespace

std::string RuneMessage::Lower(std::string_view s) {
  std::u32string t = Decode(s);
  for (char32_t& c : t) c = LowerChar(c);
  return Encode(t);
}

std::string RuneMessage::CapitalFirst(std::string_view s) {
  std::u32string t = Decode(s);
  if (t.size() == 1)
    t[0] = UpperChar(t[0]);
  else if (!t.empty())
    t[0] = UpperChar(t[0]);
  return Encode(t);
}

std::string RuneMessage::PageLetter(std::string_view s) {
  const std::u32string t = Decode(s);
  if (t.empty()) return {};
  return Encode(std::u32string(1, FoldAccent(UpperChar(t[0]))));
}

// Tests the first character because sentence marks are dictionary words of their own. A raw word
// such as "!?" counts too.
bool RuneMessage::EndsSentence(std::string_view s) {
  return !s.empty() && (s.front() == '!' || s.front() == '.' || s.front() == '?');
}

void RuneMessage::Init() {
  std::vector<std::pair<std::string, std::string>> pairs;
  // Without loaded dialog data the list stays empty, and Build then makes just the punctuation
  // page.
  if (Loaded::State().dialog)
    for (int id = FIRST_WORD_ID; id <= LAST_WORD_ID; ++id) {
      const std::string& eng = Loaded::State().dialog->GetLocStr(id, 0);
      if (!eng.empty()) pairs.emplace_back(eng, Loaded::State().dialog->GetLocStr(id, Locale::State().language));
    }
  Build(pairs, Locale::State().language);
}

void RuneMessage::Build(const std::vector<std::pair<std::string, std::string>>& source, int language) {
  RuneMessageState& dict = State();
  dict.letters.clear();
  dict.words.clear();
  dict.ucaseGermanWords.clear();
  // English -> localised, both with a capital first letter (English texts
  // are unique: a repeated one keeps its first translation).
  std::map<std::string, std::string> byEnglish;
  for (const auto& [eng, loc] : source) {
    if (eng.empty()) continue;
    // The capital has to be noted from the source text: CapitalFirst below raises the first letter
    // of every word, after which nouns can no longer be told apart.
    if (language == GERMAN) {
      const std::u32string l = Decode(loc);
      if (!l.empty() && IsUpper(l[0])) dict.ucaseGermanWords.push_back(Lower(loc));
    }
    byEnglish.emplace(CapitalFirst(eng), CapitalFirst(loc));
  }
  std::vector<std::pair<std::string, std::string>> pairs(byEnglish.begin(), byEnglish.end());
  std::vector<std::u32string> keys;
  std::vector<size_t> order(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    order[i] = i;
    keys.push_back(CollationKey(pairs[i].second));
  }
  // Sorts indices so that keys and pairs stay lined up. The pairs leave the map in English order,
  // so words with equal keys keep that order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });

  auto newPage = [&](const std::string& label) {
    dict.letters.push_back(label);
    dict.words.emplace_back();
  };
  if (language == JAPANESE) {
    // Gives twelve pages at most: 30 words make 30 / 12 + 1 = 3 a page, hence ten pages.
    const size_t perPage = order.size() / 12 + 1;
    for (size_t i = 0; i < order.size(); ++i) {
      if (i % perPage == 0) newPage(std::to_string(i / perPage + 1));
      dict.words.back().push_back(MakeWord(pairs[order[i]].first, pairs[order[i]].second));
    }
  } else {
    // Letter groups in the order of their first appearance.
    std::vector<std::string> groupLetter;
    std::vector<std::vector<size_t>> groups;
    for (size_t i : order) {
      const std::string letter = PageLetter(pairs[i].second);
      auto at = std::find(groupLetter.begin(), groupLetter.end(), letter);
      if (at == groupLetter.end()) {
        groupLetter.push_back(letter);
        groups.emplace_back();
        at = groupLetter.end() - 1;
      }
      groups[static_cast<size_t>(at - groupLetter.begin())].push_back(i);
    }
    int c = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
      int k = static_cast<int>(groups[g].size());
      const std::string& letter = groupLetter[g];
      // Small letter groups share a page. With c at 30, a group of 9 reaches the limit of 39 and
      // starts a page, while a group of 8 joins and adds its letter to the label.
      if (c + k >= PAGE_WORDS) {
        newPage(letter);
        c = 0;
      } else if (dict.letters.empty()) {
        // The first group needs a page made for it, or back() would be called on an empty list.
        newPage(letter);
      } else {
        dict.letters.back() += letter;
      }
      int placed = 0;
      for (size_t i : groups[g]) {
        // A group too big for one page runs on: its fortieth word opens a further page under the
        // same letter.
        if (static_cast<int>(dict.words.back().size()) >= PAGE_WORDS) {
          newPage(letter);
          c = 0;
          k -= placed + 1;
        }
        dict.words.back().push_back(MakeWord(pairs[i].first, pairs[i].second));
        ++placed;
      }
      c += k;
    }
  }
  newPage("#");
  // A mark has the same text in both languages, so it is matched and shown like other words and
  // lets ShownText see where a sentence ends.
  for (const char* p : kPunctuation) dict.words.back().push_back(MakeWord(p, p));
}

void RuneMessage::MapEnglishMessageToDictionary(int i, const std::string& wordLower) {
  RuneMessageState& dict = State();
  if (i < 0 || i >= MAX_WORDS) return;
  const auto at = static_cast<size_t>(i);
  // Reset first, so that a word without a match reads as raw. Its messageStr is left alone, so the
  // raw text must be stored there by the caller.
  messageLetter[at] = messageWord[at] = -1;
  for (size_t l = 0; l < dict.words.size(); ++l)
    for (size_t w = 0; w < dict.words[l].size(); ++w)
      if (dict.words[l][w].engTextStr == wordLower) {
        messageLetter[at] = static_cast<int>(l);
        messageWord[at] = static_cast<int>(w);
        messageStr[at].clear();
        return;
      }
}

void RuneMessage::CopyFrom(const RuneMessage& other) {
  messageLetter = other.messageLetter;
  messageWord = other.messageWord;
  messageStr = other.messageStr;
  messageCurrentWord = other.messageCurrentWord;
  plainText = other.plainText;
}

// Both numbers are checked against the present dictionary, which may have shrunk since they were
// set. The pointer leads into State() and is not valid after the next Build. A new message's zeros
// name the first word of the first page, so messageCurrentWord, not a null here, marks where a
// message ends.
const DictionaryWord* RuneMessage::Word(int i) const {
  RuneMessageState& dict = State();
  if (i < 0 || i >= MAX_WORDS) return nullptr;
  const int l = messageLetter[static_cast<size_t>(i)], w = messageWord[static_cast<size_t>(i)];
  if (l < 0 || l >= static_cast<int>(dict.words.size()) || w < 0 ||
      w >= static_cast<int>(dict.words[static_cast<size_t>(l)].size()))
    return nullptr;
  return &dict.words[static_cast<size_t>(l)][static_cast<size_t>(w)];
}

std::string RuneMessage::ShownText(int i) const {
  RuneMessageState& dict = State();
  if (i < 0 || i >= MAX_WORDS) return {};
  const DictionaryWord* w = Word(i);
  if (!w) return messageStr[static_cast<size_t>(i)];
  bool capital = i == 0;
  if (i > 0) {
    const DictionaryWord* prev = Word(i - 1);
    capital = EndsSentence(prev ? prev->locText : messageStr[static_cast<size_t>(i - 1)]);
  }
  if (Locale::State().language == GERMAN &&
      std::find(dict.ucaseGermanWords.begin(), dict.ucaseGermanWords.end(), w->locText) != dict.ucaseGermanWords.end())
    capital = true;
  return capital ? w->fLocText : w->locText;
}

void RuneMessage::Draw(const Player* p, const Rectangle& rect, int lines, float alpha, float messageAlpha,
                       float scale) const {
  const int count = std::clamp(messageCurrentWord, 0, MAX_WORDS);
  if (count == 0) return;
  lines = count < 2 ? 1 : std::clamp(lines, 1, 2);
  std::array<TextBuilder, MAX_WORDS> text, runes;
  std::array<float, MAX_WORDS> width{};
  // Five words on two lines split into two and three.
  const int firstLine = lines == 2 ? count / 2 : count;
  std::array<float, 2> lineWidth{};
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<size_t>(i);
    const DictionaryWord* w = Word(i);
    text[at] = Text::FromUtf8(ShownText(i));
    runes[at] = Text::FromUtf8(w ? w->engText : Lower(messageStr[at]));
    const float tw = plainText ? Text::GetPlainSpace(text[at], 0.44f)
                               : Text::GetStringSpace(text[at], 0.44f, p, Text::REPLACE_ICONS_GAME);
    // A word takes the wider of its rune and text forms, so that neither runs into its neighbour.
    width[at] = std::max(Text::GetRuneSpace(runes[at], 0.55f), tw);
    lineWidth[i < firstLine ? 0 : 1] += width[at] + (i == 0 || i == firstLine ? 0 : 50);
  }
  const float widest = std::max(lineWidth[0], lineWidth[1]) * scale;
  // A line wider than 800 units shrinks the whole message: 1000 units give 0.8. Both lines share
  // the factor and keep the same letter size.
  const float fit = widest > 800 * scale ? 800 * scale / widest : 1.0f;
  const float s = scale * fit;
  const float textSize = (lines == 1 ? 0.65f : 0.55f) * s;
  const Color color(1.0f, 1.0f, 1.0f, alpha * messageAlpha);
  for (int line = 0; line < lines; ++line) {
    const int from = line == 0 ? 0 : firstLine, to = line == 0 ? firstLine : count;
    float x = static_cast<float>(rect.Center().X) - lineWidth[static_cast<size_t>(line)] * s / 2;
    const float y = static_cast<float>(rect.Y) + (130 + (lines == 2 ? 5 : 0) + 32 * static_cast<float>(line)) * scale;
    for (int i = from; i < to; ++i) {
      const auto at = static_cast<size_t>(i);
      const Vector2 centre(x + width[at] * s / 2, y);
      if (plainText)
        Text::DrawPlainText(text[at], centre, color, textSize, Text::ALIGN_CENTER);
      else
        Text::DrawText(text[at], centre, color, textSize, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_GAME);
      // With two lines the runes stand together above both lines of text: at scale 1 the text lies
      // 135 and 167 below the top of rect, the runes 50 and 72. A single line has them at 130 and
      // 95.
      const float runeUp = (lines == 2 ? 85 + 10 * static_cast<float>(line) : 35) * scale;
      Text::DrawRunes(runes[at], centre - Vector2(0, runeUp), color, 0.65f * s, Text::ALIGN_CENTER);
      x += (width[at] + 50) * s;
    }
  }
}
