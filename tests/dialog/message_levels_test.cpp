// The message writer as a state machine over menu keys and the stick, its
// confirmations, and the reader's handling of bottle texts.
#include <gtest/gtest.h>

#include <cmath>

#include "dialog/MessageLevels.h"
#include "online/BottleMessageMgr.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "shell/Program.h"
#include "tests/dialog/DialogFixture.h"

namespace {

using dialogtest::DialogTest;
using DM = DialogMenuMgr;

// Drives the message writer and reader with single key presses and stick positions, then checks
// the menu level, the selection and the words held. In the writer, a page is chosen first, then an
// entry in it, and the word lands in message[0]; the Y, X and B keys finish, undo and cancel.
// RuneMessage::Build replaces the dictionary that both menus read, so a test needing other words
// builds its own. Settle runs after a level change so that the next key meets a menu that has
// finished its transition.
class WriteMessageTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The key tests run with this on; the stick test turns it off before it sets the analog value.
    InputMgr::State().inputProfile[0].keyMouseEnable = true;
    ConfigMgr::State().mouseControl = ConfigMgr::MOUSE_CONTROL_OFF;
    P().dialog.Activate(DM::LEVEL_WRITE_MESSAGE, -1);
    W().Init();
    // Pages "GHM" (go, gold, help, me) and "#" (: . , ? !).
    RuneMessage::Build({{"help", "help"}, {"me", "me"}, {"go", "go"}, {"gold", "gold"}}, 0);
    Settle();
  }
  static WriteMessage& W() { return Menus().writeMessage; }
  // Chooses entry `entry` of page `letter` with the keyboard.
  static void Pick(int letter, int entry) {
    while (W().selLetter != letter) Press(&Player::keyDown);
    // This press opens the page, with the selection on entry 0, so `entry` presses of Down reach
    // the word and the second Accept adds it. The loop above only goes down, so it relies on the
    // page selection wrapping from the last page to the first.
    Press(&Player::keyAccept);
    for (int i = 0; i < entry; ++i) Press(&Player::keyDown);
    Press(&Player::keyAccept);
  }
  // Page indices as selLetter counts them. kStop below belongs to the punctuation page, where : .
  // , ? ! puts the full stop at 1, the same number "gold" has on the word page.
  static constexpr int kWords = 0, kPunct = 1;
  // Dictionary entries in their sorted order ("gold" is entry 1).
  static constexpr int kGo = 0, kHelp = 2, kMe = 3, kStop = 1;

  OwnProgram program_;
};

TEST_F(WriteMessageTest, FinishOpensTheConfirmationThatFitsThePunctuation) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> words;
    int level;
    const char* english;
  } const cases[] = {
      {"one punctuation word", {{kPunct, kStop}}, DM::LEVEL_ACCEPT_GRAMMATICALLY_INCORRECT_MESSAGE, "."},
      {"two words and a stop",
       {{kWords, kHelp}, {kWords, kMe}, {kPunct, kStop}},
       DM::LEVEL_ACCEPT_MESSAGE,
       "Help me ."},
      {"a word after a stop begins a sentence",
       {{kWords, kHelp}, {kPunct, kStop}, {kWords, kGo}},
       DM::LEVEL_ACCEPT_GRAMMATICALLY_INCORRECT_MESSAGE,
       "Help . Go"},
      {"no words", {}, DM::LEVEL_ACCEPT_GRAMMATICALLY_INCORRECT_MESSAGE, ""},
  };
  for (const Case& c : cases) {
    P().dialog.Activate(DM::LEVEL_WRITE_MESSAGE, -1);
    // The case before ended on a confirmation with its words still entered. The "no words" row
    // passes only if Init empties the message.
    W().Init();
    RuneMessage::Build({{"help", "help"}, {"me", "me"}, {"go", "go"}, {"gold", "gold"}}, 0);
    Settle();
    for (auto [letter, entry] : c.words) Pick(letter, entry);
    EXPECT_EQ(W().GetMessageString(), c.english) << c.name;
    Press(&Player::keyYToggle);
    Settle();
    EXPECT_EQ(Menus().curLev, c.level) << c.name;
    EXPECT_EQ(W().grammaticallyCorrect, c.level == DM::LEVEL_ACCEPT_MESSAGE) << c.name;
  }
}

TEST_F(WriteMessageTest, UndoRestoresThePreviousMessageExactly) {
  Pick(kWords, kHelp);
  Pick(kWords, kMe);
  // A copy, not a reference, because the next Pick changes message[0].
  const RuneMessage before = W().message[0];
  Pick(kPunct, kStop);
  ASSERT_EQ(W().message[0].messageCurrentWord, 3);
  Press(&Player::keyXInfo);
  const RuneMessage& now = W().message[0];
  EXPECT_EQ(now.messageCurrentWord, before.messageCurrentWord);
  for (int i = 0; i < before.messageCurrentWord; ++i) {
    EXPECT_EQ(now.messageLetter[static_cast<size_t>(i)], before.messageLetter[static_cast<size_t>(i)]);
    EXPECT_EQ(now.messageWord[static_cast<size_t>(i)], before.messageWord[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(W().GetMessageString(), "Help me");
  EXPECT_EQ(W().message[1].messageCurrentWord, 3) << "the copy before the change fades out";
  // Undo with nothing left stays at nothing.
  Press(&Player::keyXInfo);
  Press(&Player::keyXInfo);
  // Two words were left after the first undo, so at one word a press this one finds the message
  // already empty.
  Press(&Player::keyXInfo);
  EXPECT_EQ(W().message[0].messageCurrentWord, 0);
}

TEST_F(WriteMessageTest, ASeventhWordIsRefused) {
  for (int i = 0; i < RuneMessage::TOTAL_MESSAGE_WORDS; ++i) Pick(kWords, kGo);
  // With the message full, Accept must not even open the page; the second press shows that no word
  // slips in either.
  Press(&Player::keyAccept);
  EXPECT_EQ(W().mode, WriteMessage::MODE_ALPHABET);
  Press(&Player::keyAccept);
  EXPECT_EQ(W().message[0].messageCurrentWord, RuneMessage::TOTAL_MESSAGE_WORDS);
}

TEST_F(WriteMessageTest, DictionaryColumnsMoveWithinTheirEntries) {
  // 30 words on one page: columns of 13, 13 and 4.
  std::vector<std::pair<std::string, std::string>> pairs;
  // Two-digit numbers from w10 to w39 keep the sorted order equal to the order built here.
  for (int i = 0; i < 30; ++i) pairs.emplace_back("w" + std::to_string(10 + i), "w" + std::to_string(10 + i));
  RuneMessage::Build(pairs, 0);
  Press(&Player::keyAccept);
  ASSERT_EQ(W().wordMap.size(), 30u);
  // Each step starts from the entry the last one left. Left and Right move by a column of 13, as
  // in 29 to 16, and a move that would leave the list changes nothing.
  struct Step {
    bool Player::*key;
    int selected;
  } const steps[] = {
      {&Player::keyLeft, 0},   {&Player::keyUp, 0},    {&Player::keyRight, 13}, {&Player::keyRight, 26},
      {&Player::keyDown, 27},  {&Player::keyDown, 28}, {&Player::keyDown, 29},  {&Player::keyDown, 29},
      {&Player::keyRight, 29}, {&Player::keyLeft, 16}, {&Player::keyUp, 15},
  };
  for (const Step& s : steps) {
    Press(s.key);
    EXPECT_EQ(W().selected, s.selected);
  }
}

TEST_F(WriteMessageTest, LocalisedDuplicatesShowOnce) {
  // Two English words share "salut", so three pairs leave two entries, "salut" and "maison".
  RuneMessage::Build({{"hello", "salut"}, {"hi", "salut"}, {"house", "maison"}}, 1);
  while (W().selLetter != 0) Press(&Player::keyDown);
  W().UpdateWordMap();
  EXPECT_EQ(W().wordMap.size(), 2u);
}

TEST_F(WriteMessageTest, TheStickPointsAtALetterAcrossTheWrap) {
  InputMgr::State().inputProfile[0].keyMouseEnable = false;
  // Letter 1 of 2 sits at pi: the stick pointing left reads -pi.
  P().keyHoldLAnalog = Vector2(-1, 0);
  Frame();
  EXPECT_EQ(W().selLetter, 1);
  // A stick pushed only half way does nothing.
  P().keyHoldLAnalog = Vector2(0.5f, 0);
  Frame();
  // The half push points at letter 0, so staying on 1 shows it was ignored; the full push the same
  // way then selects 0.
  EXPECT_EQ(W().selLetter, 1);
  P().keyHoldLAnalog = Vector2(1, 0);
  Frame();
  EXPECT_EQ(W().selLetter, 0);
  P().keyHoldLAnalog = Vector2();
}

TEST_F(WriteMessageTest, CancelAsksAndYesClosesWhileNoReturns) {
  Press(&Player::keyBCancel);
  Settle();
  ASSERT_EQ(Menus().curLev, DM::LEVEL_CANCEL_MESSAGE);
  Press(&Player::keyRight);  // "No"
  Press(&Player::keyAccept);
  Settle();
  ASSERT_EQ(Menus().curLev, DM::LEVEL_WRITE_MESSAGE);
  Press(&Player::keyBCancel);
  Settle();
  // No move first: the box must open on "Yes" again although "No" was the last answer.
  Press(&Player::keyAccept);  // "Yes"
  Settle();
  EXPECT_FALSE(Menus().active);
}

// The dictionary is built with index 1, so English bottle words are matched and their second
// strings shown.
class ViewMessageTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    RuneMessage::Build({{"help", "aide"}, {"me", "moi"}, {"go", "va"}}, 1);
  }
  static ViewMessage& V() { return Menus().LevelAs<ViewMessage>(DM::LEVEL_VIEW_MESSAGE); }
};

TEST_F(ViewMessageTest, BottleTextsAreShownSafely) {
  struct Case {
    const char* name;
    std::string sender;
    std::string text;
    std::vector<std::string> shown;
    bool plain;
  } const cases[] = {
      {"nine words keep eight",
       "123",
       "help me go help me go help me go",
       {"Aide", "moi", "va", "aide", "moi", "va", "aide", "moi"},
       true},
      {"an unmatched word is left out", "123", "help zork me", {"Aide", "moi"}, true},
      {"brackets and control codes go", "123", "[help] \x01me\x7f he[a]lp", {"Aide", "moi"}, true},
      {"double and trailing blanks", "123", "  help  me ", {"Aide", "moi"}, true},
      {"only unusable words", "123", "[x] \x02\x03", {}, true},
      {"a tutorial bottle keeps its own text",
       BottleMessageMgr::DEMO_OWNER,
       "Hold [lt] to block.",
       {"Hold", "[lt]", "to", "block."},
       false},
  };
  // Brackets and control codes are dropped as characters, not with their word: "[help]" becomes
  // "help" and shows as "Aide", while "he[a]lp" becomes "healp", matches nothing and is left out.
  for (const Case& c : cases) {
    BottleMessage b;
    b.sender = c.sender;
    b.demoBottle = c.sender == BottleMessageMgr::DEMO_OWNER;
    b.message = c.text;
    V().Init(b);
    const RuneMessage& m = V().message;
    EXPECT_EQ(m.plainText, c.plain) << c.name;
    // Stops the test on a wrong count, since the loop below indexes c.shown by the message's own
    // count.
    ASSERT_EQ(m.messageCurrentWord, static_cast<int>(c.shown.size())) << c.name;
    for (int i = 0; i < m.messageCurrentWord; ++i) EXPECT_EQ(m.ShownText(i), c.shown[static_cast<size_t>(i)]) << c.name;
  }
}

TEST_F(ViewMessageTest, AcceptClosesOnceMoreThanHalfShown) {
  BottleMessage b;
  b.message = "help";
  V().Init(b);
  P().dialog.Activate(DM::LEVEL_VIEW_MESSAGE, -1);
  // No Settle comes before this press, so it arrives during the fade and must not close the
  // message.
  Press(&Player::keyAccept);
  EXPECT_EQ(Menus().transMode, DM::TRANS_IN) << "still fading in";
  Settle();
  Press(&Player::keyAccept);
  Settle();
  EXPECT_FALSE(Menus().active);
}

}  // namespace
