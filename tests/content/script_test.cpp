// Keyframe script keywords, line parsing and trigger ids.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/KeyFrame.h"
#include "content/ScriptCommandParser.h"
#include "content/Triggers.h"

namespace {

using P = ScriptCommandParser;

// Follows keyframe script text from parsing to storage: first the parser's result for single
// lines, then the keyword table behind it, then a KeyFrame that holds lines by index, and last the
// numeric trigger ids. Parsing has three outcomes that the tests keep apart: a command, an empty
// optional when no keyword matches, and a ScriptParseError when a keyword matches but its
// parameter is missing or malformed. KeyFrame turns the last two into text without a command.
// Tests that read the table P::command directly call P::Init first.
struct ParseCase {
  const char* line;
  int command;
  int iParam;
  const char* sParam;
};

TEST(ScriptParse, LinesGiveCommandAndParameters) {
  // A slot the keyword does not use keeps its default, -1 for iParam and empty text for sParam.
  // That is why "killme now" and "killme" expect the same result: the trailing word is dropped.
  const ParseCase cases[] = {
      {"gotoframe 12", P::COMMAND_GOTOFRAME, 12, ""},
      {"setanim idle", P::COMMAND_SETANIM, -1, "idle"},
      {"killme now", P::COMMAND_KILLME, -1, ""},
      {"killme", P::COMMAND_KILLME, -1, ""},
      {"canturn", P::COMMAND_CAN_TURN, -1, ""},
      {"cantturn", P::COMMAND_CANT_TURN, -1, ""},
      {"setstronggoto 3", P::COMMAND_SETSTRONGGOTO, 3, ""},
      {"setstrongonlygoto 4", P::COMMAND_SET_STRONG_ONLY_GOTO, 4, ""},
      {"setstronglightgoto 5", P::COMMAND_SET_STRONG_LIGHT_GOTO, 5, ""},
      // Integers: blanks around the number, a sign, the int32 limits.
      {"gotoframe   12  ", P::COMMAND_GOTOFRAME, 12, ""},
      {"quake -5", P::COMMAND_QUAKE, -5, ""},
      {"quake +7", P::COMMAND_QUAKE, 7, ""},
      {"quake 007", P::COMMAND_QUAKE, 7, ""},
      {"zoombump 2147483647", P::COMMAND_ZOOM_BUMP, 2147483647, ""},
      {"zoombump -2147483648", P::COMMAND_ZOOM_BUMP, -2147483647 - 1, ""},
      // The separator is one blank.
      {"gotoframe\t9", P::COMMAND_GOTOFRAME, 9, ""},
      {"killme\tnow", P::COMMAND_KILLME, -1, ""},
      // Text parameters are taken as they stand, after one separator.
      {"setanim  idle ", P::COMMAND_SETANIM, -1, " idle "},
      {"setanim ", P::COMMAND_SETANIM, -1, ""},
      {"play swing_1", P::COMMAND_PLAY, -1, "swing_1"},
      {"dropgrabber gold", P::COMMAND_DROP_GRABBER, -1, "gold"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.line);
    auto cmd = P::ParseString(c.line);
    // Stops the test here when there is no command, because the lines below dereference the
    // optional.
    ASSERT_TRUE(cmd.has_value());
    EXPECT_EQ(cmd->command, c.command);
    EXPECT_EQ(cmd->iParam, c.iParam);
    EXPECT_EQ(cmd->sParam, c.sParam);
  }
}

// Matching is case-sensitive and begins at the first character, so "Setanim idle" and " setanim
// idle" both miss. A miss is an ordinary result and must not throw, since free text is allowed in
// a script line.
TEST(ScriptParse, LinesWithoutKeywordGiveNoCommand) {
  // A keyword must be followed by a blank or the end of the line.
  for (const char* line : {"", "Setanim idle", "SETANIM idle", " setanim idle", "goto 3", "kill", "qua",
                           "setanimx idle", "killmenow", "gotoframe:9", "setanim\xC3\xA9idle", "canturnx",
                           "quake5"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(P::ParseString(line).has_value());
  }
}

// An integer keyword needs exactly one int32 and nothing else after it: "quake 1 2" and "quake
// 1.5" leave a rest, and 2147483648 is one past the top of the range. A text keyword needs at
// least its separator, so "setanim" throws while "setanim " gives empty text.
TEST(ScriptParse, KeywordWithBadParameterFails) {
  for (const char* line : {"quake", "quake ", "quake  ", "quake x", "quake 1 2", "quake 1.5", "quake -",
                           "quake 2147483648", "quake -2147483649", "quake 99999999999999999999",
                           "setanim", "play", "gotoframe"}) {
    SCOPED_TRACE(line);
    EXPECT_THROW(P::ParseString(line), ScriptParseError);
  }
}

TEST(ScriptParse, EveryKeywordParsesToItsOwnId) {
  // A parameter "5" after every keyword must come back under that keyword's
  // id with the parameter in the slot its kind names.
  P::Init();
  // The loop index serves as both table row and command id, so the table must stay in id order. A
  // keyword caught by a shorter one ahead of it would also show up here as a wrong id.
  for (int id = 0; id < P::TOTAL_COMMANDS; ++id) {
    const ScriptCommandDef& def = P::command[id];
    const std::string line = std::string(def.text) + " 5";
    SCOPED_TRACE(line);
    auto cmd = P::ParseString(line);
    ASSERT_TRUE(cmd.has_value());
    EXPECT_EQ(cmd->command, id);
    // A keyword of kind None ignores the "5", so both slots must still hold their defaults.
    EXPECT_EQ(cmd->iParam, def.paramType == ParamType::Int ? 5 : -1);
    EXPECT_EQ(cmd->sParam, def.paramType == ParamType::String ? "5" : "");
  }
}

TEST(ScriptKeywords, TableShape) {
  P::Init();
  ASSERT_EQ(P::TOTAL_COMMANDS, 120);
  std::set<std::string_view> seen;
  // Indexed by the numeric value of ParamType, so a kind with a value above 2 would need a larger
  // array.
  int kinds[3] = {0, 0, 0};
  for (int i = 0; i < P::TOTAL_COMMANDS; ++i) {
    const auto& def = P::command[i];
    EXPECT_FALSE(def.text.empty()) << i;
    EXPECT_TRUE(seen.insert(def.text).second) << "duplicate keyword " << def.text;
    ++kinds[static_cast<int>(def.paramType)];
    // The parser relies on no keyword being a prefix of a later one.
    for (int j = i + 1; j < P::TOTAL_COMMANDS; ++j) {
      EXPECT_FALSE(P::command[j].text.starts_with(def.text)) << def.text << " / " << P::command[j].text;
    }
  }
  // The three counts add up to the table size, 5 + 40 + 75 = 120. A new keyword therefore changes
  // the total above and one of these counts.
  EXPECT_EQ(kinds[static_cast<int>(ParamType::String)], 5);
  EXPECT_EQ(kinds[static_cast<int>(ParamType::Int)], 40);
  EXPECT_EQ(kinds[static_cast<int>(ParamType::None)], 75);
}

TEST(ScriptKeywords, SpotChecks) {
  struct Row {
    int id;
    const char* text;
    ParamType type;
  };
  const Row rows[] = {
      {P::COMMAND_JOYJUMP, "joyjump", ParamType::None},
      {P::COMMAND_SETANIM, "setanim", ParamType::String},
      {P::COMMAND_SHOWGRABBER, "showgrabber", ParamType::String},
      {P::COMMAND_LADDER_UP_OFF, "ladderoffup", ParamType::None},
      {P::COMMAND_LADDER_DOWN_OFF, "ladderoffdown", ParamType::None},
      {P::COMMAND_PLAY, "play", ParamType::String},
      {P::COMMAND_SETFALL, "setfall", ParamType::Int},
      {P::COMMAND_IF_R_75_GOTO, "ifr75goto", ParamType::Int},
      {P::COMMAND_IF_NO_TUNNEL, "ifnotunnelgoto", ParamType::Int},
      {P::COMMAND_DMG_GRABBER, "dmggrabber", ParamType::Int},
      {P::COMMAND_BLAST_GRABBER, "blastgrabber", ParamType::String},
      {P::COMMAND_PLAY_SPELL_CHARGE, "sndspellcharge", ParamType::None},
      {P::COMMAND_SETSTRONGLOWERGOTO, "setstronglowergoto", ParamType::Int},
      {P::COMMAND_SET_JAMP_GOTO, "setjampgoto", ParamType::Int},
      {P::COMMAND_FORCE_NAMELESS, "forcenameless", ParamType::None},
  };
  P::Init();
  // Fixed numbers at points spread over the id list catch an insertion or removal: an entry added
  // before id 28 would shift all four, one added between 79 and 111 only the last two. Id 119 is
  // the last row of the 120.
  EXPECT_EQ(P::COMMAND_LADDER_UP_OFF, 28);
  EXPECT_EQ(P::COMMAND_IF_NO_TUNNEL, 79);
  EXPECT_EQ(P::COMMAND_SET_JAMP_GOTO, 111);
  EXPECT_EQ(P::COMMAND_FORCE_NAMELESS, 119);
  for (const Row& r : rows) {
    EXPECT_EQ(P::command[r.id].text, r.text) << r.id;
    EXPECT_EQ(P::command[r.id].paramType, r.type) << r.id;
  }
}

TEST(KeyFrameScripts, SetScriptParsesOnceAndKeepsPlainText) {
  KeyFrame key;
  EXPECT_EQ(key.GetScriptCount(), 0);
  EXPECT_EQ(key.GetScriptCommand(0), nullptr);
  for (const auto& c : key.GetScriptCommandArray()) EXPECT_FALSE(c.has_value());

  key.SetScript(0, "setjump 300");
  // No keyword matches this line, so it is stored as plain text and its command stays null.
  key.SetScript(2, "a note for the animator");
  ASSERT_NE(key.GetScriptCommand(0), nullptr);
  EXPECT_EQ(*key.GetScriptCommand(0), (ScriptCommand{P::COMMAND_SETJUMP, 300, ""}));
  ASSERT_NE(key.GetScript(2), nullptr);
  EXPECT_EQ(*key.GetScript(2), "a note for the animator");
  EXPECT_EQ(key.GetScriptCommand(2), nullptr);
  EXPECT_EQ(key.GetScript(1), nullptr);
  // The count is the highest used index plus one, not the number of filled slots: 0 and 2 are set,
  // 1 is empty, and the result is 3.
  EXPECT_EQ(key.GetScriptCount(), 3);
  EXPECT_EQ(key.GetScriptCommand(-1), nullptr);
  EXPECT_EQ(key.GetScriptCommand(8), nullptr);

  // A line that cannot be parsed is kept as text with no command, and the
  // caller learns why.
  std::string problem;
  // SetScript reports a parse failure through its return value and the problem text instead of
  // letting the exception out. The failed line still replaces slot 0, so the earlier setjump
  // command is gone afterwards.
  EXPECT_FALSE(key.SetScript(0, "quake", &problem));
  EXPECT_NE(problem.find("quake"), std::string::npos) << problem;
  EXPECT_EQ(*key.GetScript(0), "quake");
  EXPECT_EQ(key.GetScriptCommand(0), nullptr);
  // The problem argument can be left out. This call also puts setjump back into slot 0 for the
  // copy check below.
  EXPECT_TRUE(key.SetScript(0, "setjump 300"));
  // An index out of range throws on writing, while the getter above returns null for the same
  // index 8.
  EXPECT_THROW(key.SetScript(8, "killme"), std::out_of_range);

  // Copies are deep.
  KeyFrame copy = key;
  // Changing the original after the copy shows that the two share no command: the copy still holds
  // setjump while the original now holds killme.
  key.SetScript(0, "killme");
  EXPECT_EQ(copy.GetScriptCommand(0)->command, P::COMMAND_SETJUMP);
  EXPECT_EQ(key.GetScriptCommand(0)->command, P::COMMAND_KILLME);
}

TEST(Triggers, IdsAsUsedByPoseParts) {
  struct Row {
    int value;
    int expected;
  };
  // Samples along the whole id range, closest where groups meet: 164, 165, 166 and 167 must follow
  // one another without a gap. An id inserted anywhere before a sampled one shifts it and fails
  // the comparison.
  const Row rows[] = {
      {Triggers::TRIGGER_SLASH_LIGHT, 0},
      {Triggers::TRIGGER_GRABBED_ORIG, 7},
      {Triggers::TRIGGER_STEP, 14},
      {Triggers::TRIGGER_SLASHBACK_SWORD, 20},
      {Triggers::TRIGGER_STRONGBACK_MACE, 55},
      {Triggers::TRIGGER_VESK, 60},
      {Triggers::TRIGGER_SLASHBIT_WHIP, 76},
      {Triggers::TRIGGER_TORTURE_VIC_6, 103},
      {Triggers::TRIGGER_UPPER_WHIP, 142},
      {Triggers::TRIGGER_INQ_HOOK, 164},
      {Triggers::RAG_LOCK_START, 165},
      {Triggers::RAG_LOCK_END, 166},
      {Triggers::TRIGGER_GOLD_ARROW, 167},
      {Triggers::TRIGGER_CANDLE, 175},
      {Triggers::TRIGGER_SLAM_WHIP, 214},
      {Triggers::TRIGGER_BLAST_WHIP, 228},
      {Triggers::TRIGGER_GLOW_DAGGER_ARRAY, 234},
      {Triggers::TRIGGER_STUMP_BLOOD, 244},
  };
  for (const Row& r : rows) EXPECT_EQ(r.value, r.expected);
}

}  // namespace
