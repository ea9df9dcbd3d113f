#pragma once
// Rune messages: the word dictionary players compose bottle messages from,
// and one composed message.
//
// The dictionary is process-wide, built from the UI string table's rune
// words in the current language and ordered by their localised text into
// pages under letter labels (numbered pages in Japanese), with a last page
// "#" of punctuation. A message is up to 8 words, each a dictionary entry
// (page and index) or a raw text shown as it came. It travels as English
// text and is shown in the reader's language with the English form in runes
// above each word. Main thread only.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Rectangle.h"

class Player;

struct DictionaryWord {
  // English and current-language text in lower case (the match keys).
  std::string engTextStr, locTextStr;
  // The lower-case forms and the forms that begin a sentence.
  std::string engText, fEngText, locText, fLocText;
  bool operator==(const DictionaryWord&) const = default;
};

struct RuneMessageState;

class RuneMessage {
 public:
  // Words a message may hold when written, and when read.
  static constexpr int TOTAL_MESSAGE_WORDS = 6;
  static constexpr int MAX_WORDS = 8;
  // Rune words of the UI string table.
  static constexpr int FIRST_WORD_ID = 527;
  static constexpr int LAST_WORD_ID = 899;
  // Most words on one lettered page.
  static constexpr int PAGE_WORDS = 39;
  static constexpr int JAPANESE = 6;
  static constexpr int GERMAN = 3;

  // The dictionary Init builds.
  static RuneMessageState& State();

  // Builds the dictionary from the string table in the current language.
  static void Init();
  // The same from (English, localised) pairs in `language` (tests).
  static void Build(const std::vector<std::pair<std::string, std::string>>& pairs, int language);

  // The message: per word the page and index (-1 none) or a raw text.
  std::array<int, MAX_WORDS> messageLetter{};
  std::array<int, MAX_WORDS> messageWord{};
  std::array<std::string, MAX_WORDS> messageStr;
  int messageCurrentWord = 0;
  // Raw words are drawn as plain characters (no button tokens): set for
  // text that came from another player.
  bool plainText = false;

  // Word i becomes the first dictionary word whose English lower-case form
  // is wordLower; no match leaves the raw word.
  void MapEnglishMessageToDictionary(int i, const std::string& wordLower);
  void CopyFrom(const RuneMessage& other);
  // The dictionary word of word i, null for a raw word.
  const DictionaryWord* Word(int i) const;
  // Word i as shown: its raw text or localised form, capitalised at a
  // sentence start (and for German nouns).
  std::string ShownText(int i) const;
  // Draws the message in `rect` on one or two lines.
  void Draw(const Player* p, const Rectangle& rect, int lines, float alpha, float messageAlpha, float scale) const;

  // Case helpers for the dictionary's languages (Latin, accented Latin,
  // Cyrillic), on UTF-8 text.
  static std::string Lower(std::string_view s);
  static std::string CapitalFirst(std::string_view s);
  // The page letter of a text: its first character upper-cased, accents
  // folded.
  static std::string PageLetter(std::string_view s);
  // A text begins with "!", "." or "?".
  static bool EndsSentence(std::string_view s);
};

struct RuneMessageState {
  // Page labels and each page's words.
  std::vector<std::string> letters;
  std::vector<std::vector<DictionaryWord>> words;
  // German words written with a capital (lower case).
  std::vector<std::string> ucaseGermanWords;
  bool operator==(const RuneMessageState&) const = default;
};
