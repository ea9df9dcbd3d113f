// The rune-word dictionary's pages, message mapping, and the bottles in the
// world: adding, ageing, reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/Character.h"
#include "online/BottleMessageMgr.h"
#include "online/RuneMessage.h"
#include "online/SteamDataConversion.h"
#include "online/SteamServiceMgr.h"
#include "platform/online/OnlineStore.h"
#include "shell/Program.h"
#include "world/World.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// `count` words whose localised text begins with `letter` (English "wN").
void AddGroup(Pairs& pairs, const std::string& letter, int count) {
  for (int i = 0; i < count; ++i) {
    // The number runs on across groups, which keeps words unique and, at four digits, in text
    // order within a letter. After 20 words in "a", the first "b" word is "w1020" with the text
    // "bx1020".
    const std::string n = std::to_string(1000 + pairs.size());
    pairs.emplace_back("w" + n, letter + "x" + n);
  }
}

std::vector<size_t> PageSizes() {
  std::vector<size_t> sizes;
  for (const auto& page : RuneMessage::State().words) sizes.push_back(page.size());
  return sizes;
}

TEST(RuneDictionaryTest, LetterGroupsFillPagesOf39) {
  // labels and sizes run in parallel, one element for each page in order, with the "#" page last.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> groups;
    std::vector<std::string> labels;
    std::vector<size_t> sizes;
  };
  // In the first case a and b make 35, and c would bring that to 45, so it gets its own page. The
  // 45 of d fill one page and leave 6, which the 33 of e bring to 39. In the second, 100 leaves 22
  // after two full pages, and b makes it 32. The 5 on "#" come from Build, not from the pairs.
  const Case cases[] = {
      // Small groups share a page; a group that would reach 39 starts one;
      // a group of 45 splits, and the next group joins its tail.
      {"shared and split",
       {{"a", 20}, {"b", 15}, {"c", 10}, {"d", 45}, {"e", 33}},
       {"AB", "C", "D", "DE", "#"},
       {35, 10, 39, 39, 5}},
      // More than two pages of one letter.
      {"group of 100", {{"a", 100}, {"b", 10}}, {"A", "A", "AB", "#"}, {39, 39, 32, 5}},
  };
  for (const Case& c : cases) {
    Pairs pairs;
    for (const auto& [letter, count] : c.groups) AddGroup(pairs, letter, count);
    // Build replaces the pages in the shared State, so the second case is not compared with
    // leftovers of the first.
    RuneMessage::Build(pairs, 0);
    EXPECT_EQ(RuneMessage::State().letters, c.labels) << c.name;
    EXPECT_EQ(PageSizes(), c.sizes) << c.name;
  }
}

TEST(RuneDictionaryTest, JapanesePagesAreNumbered) {
  Pairs pairs;
  AddGroup(pairs, "k", 400);
  RuneMessage::Build(pairs, RuneMessage::JAPANESE);
  // 400 words at 34 a page make 11 full pages and one of 26; the "#" page is the thirteenth.
  ASSERT_EQ(RuneMessage::State().letters.size(), 13u);
  EXPECT_EQ(RuneMessage::State().letters[0], "1");
  EXPECT_EQ(RuneMessage::State().letters[11], "12");
  EXPECT_EQ(RuneMessage::State().letters[12], "#");
  // Parentheses give eleven elements of 34; braces would give the two elements 11 and 34.
  std::vector<size_t> sizes(11, 34);
  sizes.push_back(26);
  sizes.push_back(5);
  EXPECT_EQ(PageSizes(), sizes);
}

TEST(RuneDictionaryTest, AccentsFoldIntoTheirLetterAndSortWithIt) {
  // "Élan" between "Eagle" and "Echo"; "Œuvre" under O; "Åsa" its own letter.
  RuneMessage::Build({{"echo", "echo"},
                      {"elan", "\xC3\xA9lan"},
                      {"eagle", "Eagle"},
                      {"oeuvre", "\xC5\x93uvre"},
                      {"asa", "\xC3\xA5sa"}},
                     0);
  ASSERT_EQ(RuneMessage::State().letters.size(), 2u);
  // Three letter groups share one page, so its label joins their letters; the last two bytes are
  // "Å" in UTF-8.
  EXPECT_EQ(RuneMessage::State().letters[0], "EO\xC3\x85");
  const auto& page = RuneMessage::State().words[0];
  ASSERT_EQ(page.size(), 5u);
  EXPECT_EQ(page[0].engText, "eagle");
  EXPECT_EQ(page[1].engText, "echo");
  EXPECT_EQ(page[2].engText, "elan");
  // fLocText has its first letter raised even when that letter takes two bytes (A9 becomes 89),
  // while locText stays lower case.
  EXPECT_EQ(page[2].fLocText, "\xC3\x89lan");
  EXPECT_EQ(page[2].locText, "\xC3\xA9lan");
}

TEST(RuneDictionaryTest, GermanCapitalsAreRememberedAndShown) {
  RuneMessage::Build({{"house", "Haus"}, {"go", "gehen"}}, RuneMessage::GERMAN);
  // "Haus" is recorded in lower case; "gehen" has no capital and is left out.
  EXPECT_EQ(RuneMessage::State().ucaseGermanWords, std::vector<std::string>{"haus"});
}

TEST(RuneMessageTest, EnglishWordsMapToTheirEntryAndUnknownOnesStayRaw) {
  RuneMessage::Build({{"help", "aide"}, {"me", "moi"}}, 1);
  RuneMessage m;
  // The raw text is set beside the mapping because ShownText falls back on it when a word has no
  // entry.
  m.messageStr[0] = "Help";
  m.MapEnglishMessageToDictionary(0, "help");
  m.messageStr[1] = "Zork";
  m.MapEnglishMessageToDictionary(1, "zork");
  m.messageStr[2] = ".";
  m.MapEnglishMessageToDictionary(2, ".");
  m.messageStr[3] = "me";
  m.MapEnglishMessageToDictionary(3, "me");
  m.messageCurrentWord = 4;
  ASSERT_NE(m.Word(0), nullptr);
  EXPECT_EQ(m.ShownText(0), "Aide");
  EXPECT_EQ(m.Word(1), nullptr);
  EXPECT_EQ(m.ShownText(1), "Zork");
  // messageLetter is an index into letters, so this shows that the full stop was found on the "#"
  // page.
  EXPECT_EQ(RuneMessage::State().letters[static_cast<size_t>(m.messageLetter[2])], "#");
  // After a full stop the next word begins a sentence.
  EXPECT_EQ(m.ShownText(3), "Moi");
}

// program_ is declared before ownWorld_, so it is built first and destroyed last.
class BottleTest : public ::testing::Test {
 protected:
  // The bottles are the running program's: each test has its own.
  OwnProgram program_;
  OwnWorld ownWorld_;
};

TEST_F(BottleTest, TheTwentyFirstAndASamePointBottleAreDropped) {
  // Points 100 apart avoid the same-point rule, and the returned slot must equal the order of
  // adding.
  for (int i = 0; i < BottleMessageMgr::TOTAL_BOTTLE_MESSAGES; ++i)
    ASSERT_EQ(BottleMessageMgr::AddMessage("a", Vector2(100.0f * i, 0), "Hi", "", 0, 29), i);
  // This point is free, so the refusal comes from the full table.
  EXPECT_EQ(BottleMessageMgr::AddMessage("a", Vector2(-500, 0), "Hi", "", 0, 29), -1);
  BottleMessageMgr::HideBottle(3);
  // Slot 3 is free by now, so here it is the point, 5 x 100, that causes the refusal.
  EXPECT_EQ(BottleMessageMgr::AddMessage("b", Vector2(500, 0), "Hi", "", 0, 29), -1) << "same point as slot 5";
  EXPECT_EQ(BottleMessageMgr::AddMessage("b", Vector2(-500, 0), "Hi", "", 0, 29), 3);
  // The slot held a bottle from "a" before, so the new sender proves it was reused.
  EXPECT_EQ(BottleMessageMgr::Get(3)->sender, "b");
}

TEST_F(BottleTest, BottlesAgeOnceSeenAndTutorialBottlesAlways) {
  // The last argument is the bottle's time in seconds: 1 here, 29 for the other two.
  const int own = BottleMessageMgr::AddMessage("me", Vector2(0, 0), "Mine", "", 0, 1);
  const int remote = BottleMessageMgr::AddMessage("123", Vector2(200, 0), "Theirs", "", 0, 29);
  const int tutorial = BottleMessageMgr::AddMessage(BottleMessageMgr::DEMO_OWNER, Vector2(400, 0), "Roll", "", 0, 29);
  EXPECT_TRUE(BottleMessageMgr::State().bottleMessage[static_cast<size_t>(tutorial)].demoBottle);
  for (int f = 0; f < 120; ++f) BottleMessageMgr::UpdateMessages(1.0f / 60);
  EXPECT_NE(BottleMessageMgr::Get(own), nullptr) << "unseen: no ageing";
  // 120 updates of 1/60 second take 2 from 29, although nothing has been seen yet.
  EXPECT_NEAR(BottleMessageMgr::State().bottleMessage[static_cast<size_t>(tutorial)].frame, 27.0f, 0.01f);
  BottleMessageMgr::SetSeen();
  // One update more than a second, so rounding in the summed steps cannot leave the bottle just
  // alive.
  for (int f = 0; f < 61; ++f) BottleMessageMgr::UpdateMessages(1.0f / 60);
  EXPECT_EQ(BottleMessageMgr::Get(own), nullptr) << "the own bottle goes a second after it was seen";
  EXPECT_NE(BottleMessageMgr::Get(remote), nullptr);
  // The remote bottle has about 27.98 seconds left (29 - 61/60), so 28 more end it; the tutorial
  // bottle, 2 seconds ahead, is gone before it.
  for (int f = 0; f < 28 * 60; ++f) BottleMessageMgr::UpdateMessages(1.0f / 60);
  EXPECT_EQ(BottleMessageMgr::Get(remote), nullptr);
  EXPECT_EQ(BottleMessageMgr::Get(tutorial), nullptr);
  // The high-water count falls one slot an update.
  for (int f = 0; f < 3; ++f) BottleMessageMgr::UpdateMessages(1.0f / 60);
  EXPECT_EQ(BottleMessageMgr::State().totalBottleMessages, 0);
}

TEST_F(BottleTest, AReaderFacesTheBottleWithinReach) {
  BottleMessageMgr::AddMessage("a", Vector2(1000, 500), "Hi", "", 0, 29);
  // The bottle stands at (1000, 500). A reader 50 away in X must face it, and 101 away is too far.
  // In Y the reach is uneven: 63 less still counts and 65 less does not, while 32 more counts and
  // 33 more does not.
  struct Case {
    Vector2 at;
    int face;
    int expected;
  } const cases[] = {
      {{950, 500}, Character::FACE_RIGHT, 0}, {{950, 500}, Character::FACE_LEFT, -1},
      {{1050, 500}, Character::FACE_LEFT, 0}, {{899, 500}, Character::FACE_RIGHT, -1},
      {{950, 437}, Character::FACE_RIGHT, 0}, {{950, 435}, Character::FACE_RIGHT, -1},
      {{950, 532}, Character::FACE_RIGHT, 0}, {{950, 533}, Character::FACE_RIGHT, -1},
  };
  Character c;
  for (const Case& k : cases) {
    c.loc = k.at;
    c.face = k.face;
    // The result is the bottle's slot, 0 for the one added here, or -1 when none is in reach.
    EXPECT_EQ(BottleMessageMgr::GetBottle(c), k.expected) << k.at.X << "," << k.at.Y << " face " << k.face;
  }
}

// Another player's message reaches the bottle as printable text without
// brackets, so the text renderer can never read a button token in it.
TEST_F(BottleTest, AReceivedMessageKeepsOnlyPrintableCharactersWithoutBrackets) {
  std::vector<int32_t> details(SteamServiceMgr::MESSAGE_DETAILS, 0);
  // The first two numbers are the position; the text is packed from index 2, which is why its room
  // is two less than the whole.
  details[0] = 640;
  details[1] = 320;
  SteamDataConversion::StringToIntArray("Help [a]\x01me\x7f\xe9 ]now[", details, 2,
                                        SteamServiceMgr::MESSAGE_DETAILS - 2);
  online::Download d;
  d.board = "MSG_A_0";
  d.entries.push_back({7, "them", 1, 1, details});
  SteamServiceMgr::ProcessDownloadedEntries(SteamServiceMgr::LEADER_STATE_READING_MSG, d);
  const BottleMessage* b = BottleMessageMgr::Get(0);
  ASSERT_NE(b, nullptr);
  // The brackets and the bytes 01, 7f and e9 are dropped without a replacement, so "a" and "me"
  // close up to "ame"; the blanks stay.
  EXPECT_EQ(b->message, "Help ame now");
  // The sender is the entry's number as text, not the name "them".
  EXPECT_EQ(b->sender, "7");
  EXPECT_EQ(b->loc, Vector2(640, 320));
  EXPECT_FLOAT_EQ(b->frame, BottleMessageMgr::MAX_FRAME);
}

}  // namespace
