// Character definitions: the model, its queries, the file reader and writer,
// and the definition list.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "content/ScriptCommandParser.h"
#include "content/Triggers.h"
#include "shell/Content.h"
#include "tests/content/data_file_fixture.h"
#include "tests/support/AllocCounter.h"
#include "tools/formats/CharDefWriter.h"

namespace {

namespace fs = std::filesystem;
// Single precision, to match the float angles the tests compare.
constexpr float kPi = std::numbers::pi_v<float>;
using P = ScriptCommandParser;

// Compares the fields that are stored in a file. The draw fields are left out because the queries
// that place a pose fill them in. Floats are compared exactly, so a round trip has to return the
// same values, not close ones.
void ExpectSamePart(const Part& a, const Part& b) {
  EXPECT_EQ(a.idx, b.idx);
  EXPECT_EQ(a.location, b.location);
  EXPECT_EQ(a.rotation, b.rotation);
  EXPECT_EQ(a.scaling, b.scaling);
  EXPECT_EQ(a.flip, b.flip);
  EXPECT_EQ(a.parent, b.parent);
  EXPECT_EQ(a.parentLocOffset, b.parentLocOffset);
  EXPECT_EQ(a.parentRotationOffset, b.parentRotationOffset);
}

// The ASSERT lines end only this helper, not the calling test, so a caller carries on after a
// mismatch here.
void ExpectSameDef(const CharDef& a, const CharDef& b) {
  EXPECT_EQ(a.path, b.path);
  EXPECT_EQ(a.texName, b.texName);
  EXPECT_EQ(a.specTex, b.specTex);
  for (int i = 0; i < CharDef::ANIM_MAX; ++i) {
    SCOPED_TRACE("animation " + std::to_string(i));
    // Stops before one side's null slot would be dereferenced. Slots that are empty on both sides
    // count as equal and are skipped below.
    ASSERT_EQ(a.animation[i] == nullptr, b.animation[i] == nullptr);
    if (!a.animation[i]) continue;
    EXPECT_EQ(a.animation[i]->name, b.animation[i]->name);
    // Runs to MAX_KEYS and not to the stored count, so an extra key on either side shows up as a
    // difference from an unused key.
    for (int k = 0; k < Animation::MAX_KEYS; ++k) {
      const KeyFrame& ka = a.animation[i]->keyFrame[k];
      const KeyFrame& kb = b.animation[i]->keyFrame[k];
      EXPECT_EQ(ka.frameRef, kb.frameRef) << "key " << k;
      EXPECT_EQ(ka.duration, kb.duration) << "key " << k;
      EXPECT_EQ(ka.lerp, kb.lerp) << "key " << k;
      // Both the raw text and the parsed command are compared, since a line can keep its text and
      // still parse differently.
      EXPECT_EQ(ka.GetScriptArray(), kb.GetScriptArray()) << "key " << k;
      EXPECT_EQ(ka.GetScriptCommandArray(), kb.GetScriptCommandArray()) << "key " << k;
    }
  }
  ASSERT_EQ(a.frame.size(), b.frame.size());
  for (size_t f = 0; f < a.frame.size(); ++f) {
    SCOPED_TRACE("pose " + std::to_string(f));
    ASSERT_EQ(a.frame[f] == nullptr, b.frame[f] == nullptr);
    if (!a.frame[f]) continue;
    EXPECT_EQ(a.frame[f]->parts, b.frame[f]->parts);
    for (int p = 0; p < Frame::MAX_PARTS; ++p) ExpectSamePart(a.frame[f]->part[p], b.frame[f]->part[p]);
  }
}

// Parent -1 means a root, whose offsets keep their defaults just as a file stores none for it. A
// child gets offsets derived from its own values so that they differ from part to part: location
// {3, 4} and rotation -1 give offset {1.5, -4} and rotation offset -1.125.
Part MakePart(int idx, Vector2 loc, float rot, int flip = 0, int parent = -1) {
  Part p;
  p.idx = idx;
  p.location = loc;
  p.rotation = rot;
  p.flip = flip;
  p.parent = parent;
  if (parent > -1) {
    p.parentLocOffset = {loc.X * 0.5f, -loc.Y};
    p.parentRotationOffset = rot - 0.125f;
  }
  return p;
}

// A definition with two named animations around an empty-named one, keys
// with script lines (parsed and plain), a trigger part, an actor part and
// an absent pose between present ones.
CharDef BuildDef() {
  CharDef d;
  d.path = "testhero";
  d.texName = "testsheet";
  d.specTex = 3;

  auto idle = std::make_unique<Animation>();
  idle->name = "idle";
  idle->keyFrame[0].frameRef = 0;
  idle->keyFrame[0].duration = 5;
  idle->keyFrame[0].lerp = true;
  idle->keyFrame[0].SetScript(0, "setjump 300");
  idle->keyFrame[0].SetScript(1, "play swing");
  idle->keyFrame[1].frameRef = 2;
  idle->keyFrame[1].duration = 3;
  d.animation[0] = std::move(idle);

  auto gap = std::make_unique<Animation>();  // stored with an empty name
  d.animation[1] = std::move(gap);

  auto attack = std::make_unique<Animation>();
  attack->name = "attack";
  // Eight lines fill all the script slots of a key; BadCases shows that nine are refused. The note
  // in slot 3 is not a command, so a slot without a parsed command sits between slots that have
  // one.
  const char* lines[8] = {"setatkgoto 3", "cleargotos", "setanim idle", "note: fast swing",
                          "quake -2",     "killme",     "ifr50goto 1",  "forcenameless"};
  for (int i = 0; i < 8; ++i) attack->keyFrame[0].SetScript(i, lines[i]);
  // The keys name only poses 0 and 2, the ones that exist. PerFrameQueriesDoNotAllocate
  // dereferences the poses of keys 0 and 1 without a null check, so keep these references on
  // present poses.
  attack->keyFrame[0].frameRef = 2;
  attack->keyFrame[0].duration = 2;
  attack->keyFrame[1].frameRef = 0;
  attack->keyFrame[1].duration = 7;
  attack->keyFrame[1].lerp = true;
  attack->keyFrame[2].frameRef = 2;
  attack->keyFrame[2].duration = 1;
  d.animation[2] = std::move(attack);

  // Clearing first drops whatever table a new definition starts with, so the resize leaves exactly
  // three null slots and index 1 stays absent.
  d.frame.clear();
  d.frame.resize(3);
  auto pose0 = std::make_unique<Frame>();
  pose0->part[0] = MakePart(0, {1.5f, -40}, 0.25f);
  pose0->part[1] = MakePart(5, {3, 4}, -1.0f, 1, 0);
  // Child of part 1, which is itself a child of part 0, so the stored pose has a chain two levels
  // deep.
  pose0->part[2] = MakePart(1000 + Triggers::TRIGGER_SLASH_SWORD, {20, -30}, 2.0f, 0, 1);
  pose0->part[2].scaling = {2.5f, 0.5f};
  pose0->parts = 3;
  d.frame[0] = std::move(pose0);
  auto pose2 = std::make_unique<Frame>();
  pose2->part[0] = MakePart(Part::ACTOR_IDX + 4, {0, -10}, 0);
  pose2->part[1] = MakePart(Part::WEAP_IDX + Part::SWOOSH_1, {7, 8}, 1.0f, 1, 0);
  pose2->parts = 2;
  d.frame[2] = std::move(pose2);
  return d;
}

// The name becomes the source shown in errors and log lines. A DataError from Read passes through
// to the caller. The AtEnd check catches a reader that stops early and leaves bytes unread, which
// comparing the model alone could miss.
CharDef ReadBytes(const std::vector<uint8_t>& bytes, const std::string& name = "test.zsx") {
  BinaryReader r(bytes, name);
  CharDef d;
  d.Read(r);
  EXPECT_TRUE(r.AtEnd());
  return d;
}

TEST(CharDefFile, ReadsFieldsInFileOrder) {
  // Assembled by hand, field by field, independently of the writer.
  BinaryWriter w;
  w.Write("hero");
  w.Write("herosheet");
  // The braced types fix how many bytes are written: four for counts, indices and durations, one
  // for flags and the script line count. A plain literal of another type would shift everything
  // after it.
  w.Write(int32_t{2});
  // The count includes the empty-named entry further down, not just the animations that have keys.
  w.Write(int32_t{2});  // animations
  w.Write("idle");
  w.Write(int32_t{2});  // keys
  w.Write(int32_t{1});  // pose
  w.Write(int32_t{4});  // duration
  w.Write(uint8_t{1});  // lerp
  w.Write(uint8_t{2});  // script lines
  w.Write("gotoframe 0");
  w.Write("just a note");
  // The second key: pose 0, duration 6, no lerp and no script lines.
  w.Write(int32_t{0});
  w.Write(int32_t{6});
  w.Write(uint8_t{0});
  w.Write(uint8_t{0});
  w.Write("");  // an empty name has nothing after it
  w.Write(int32_t{2});  // poses
  w.Write(uint8_t{1});
  w.Write(int32_t{2});  // parts
  w.Write(int32_t{3});
  // The five floats are location x and y, rotation, then scaling x and y.
  for (float f : {1.5f, -2.0f, 0.25f, 1.0f, 2.0f}) w.Write(f);
  w.Write(int32_t{1});   // flip
  w.Write(int32_t{-1});  // parent: no offsets follow
  w.Write(int32_t{1000 + Triggers::TRIGGER_VESK});
  for (float f : {4.0f, 5.0f, 0.0f, 1.0f, 1.0f}) w.Write(f);
  w.Write(int32_t{0});
  w.Write(int32_t{0});  // parent 0: offsets follow
  // Location offset x and y, then the rotation offset.
  for (float f : {7.0f, 8.0f, 0.5f}) w.Write(f);
  w.Write(uint8_t{0});  // pose 1 absent

  const CharDef d = ReadBytes(w.Bytes());
  EXPECT_EQ(d.path, "hero");
  EXPECT_EQ(d.texName, "herosheet");
  EXPECT_EQ(d.specTex, 2);
  ASSERT_NE(d.animation[0], nullptr);
  const Animation& idle = *d.animation[0];
  EXPECT_EQ(idle.name, "idle");
  EXPECT_EQ(idle.keyFrame[0].frameRef, 1);
  EXPECT_EQ(idle.keyFrame[0].duration, 4);
  EXPECT_TRUE(idle.keyFrame[0].lerp);
  ASSERT_NE(idle.keyFrame[0].GetScriptCommand(0), nullptr);
  // The parsed form holds the command, its number and an empty string parameter. The plain note in
  // slot 1 keeps its text but has no command.
  EXPECT_EQ(*idle.keyFrame[0].GetScriptCommand(0), (ScriptCommand{P::COMMAND_GOTOFRAME, 0, ""}));
  EXPECT_EQ(*idle.keyFrame[0].GetScript(1), "just a note");
  EXPECT_EQ(idle.keyFrame[0].GetScriptCommand(1), nullptr);
  EXPECT_EQ(idle.keyFrame[1].frameRef, 0);
  EXPECT_EQ(idle.keyFrame[1].duration, 6);
  EXPECT_FALSE(idle.keyFrame[1].lerp);
  EXPECT_EQ(idle.keyFrame[2].frameRef, -1);  // keys past those stored are unused
  EXPECT_EQ(idle.keyFrame[2].duration, 0);
  ASSERT_NE(d.animation[1], nullptr);
  EXPECT_EQ(d.animation[1]->name, "");
  EXPECT_EQ(d.animation[1]->keyFrame[0].frameRef, -1);
  // Two animations were stored, so slot 2 stays null. An empty-named animation is different: slot
  // 1 exists but has no keys.
  EXPECT_EQ(d.animation[2], nullptr);

  ASSERT_EQ(d.frame.size(), 2u);  // the pose table takes the stored size
  ASSERT_NE(d.frame[0], nullptr);
  EXPECT_EQ(d.frame[1], nullptr);
  const Frame& pose = *d.frame[0];
  EXPECT_EQ(pose.parts, 2);
  EXPECT_EQ(pose.part[0].idx, 3);
  EXPECT_EQ(pose.part[0].location, Vector2(1.5f, -2.0f));
  EXPECT_EQ(pose.part[0].rotation, 0.25f);
  EXPECT_EQ(pose.part[0].scaling, Vector2(1.0f, 2.0f));
  EXPECT_EQ(pose.part[0].flip, 1);
  EXPECT_EQ(pose.part[0].parent, -1);
  EXPECT_EQ(pose.part[1].idx, 1000 + Triggers::TRIGGER_VESK);
  EXPECT_EQ(pose.part[1].parent, 0);
  EXPECT_EQ(pose.part[1].parentLocOffset, Vector2(7.0f, 8.0f));
  EXPECT_EQ(pose.part[1].parentRotationOffset, 0.5f);
  EXPECT_EQ(pose.part[2].idx, -1);  // slots past those read stay empty
}

// Checks the round trip twice: the models must match field by field, and writing the read model
// again must give the same bytes.
TEST(CharDefFile, WriteReadRoundTrip) {
  const CharDef built = BuildDef();
  const std::vector<uint8_t> bytes = CharDefWriter::ToBytes(built);
  const CharDef read = ReadBytes(bytes);
  ExpectSameDef(built, read);
  EXPECT_EQ(CharDefWriter::ToBytes(read), bytes);

  const KeyFrame& k = read.animation[2]->keyFrame[0];
  EXPECT_EQ(*k.GetScriptCommand(0), (ScriptCommand{P::COMMAND_SETATKGOTO, 3, ""}));
  // A command that takes a name carries it in the string parameter and leaves the number at -1,
  // while numeric commands leave the string empty.
  EXPECT_EQ(*k.GetScriptCommand(2), (ScriptCommand{P::COMMAND_SETANIM, -1, "idle"}));
  EXPECT_EQ(k.GetScriptCommand(3), nullptr);
  EXPECT_EQ(*k.GetScriptCommand(4), (ScriptCommand{P::COMMAND_QUAKE, -2, ""}));
  EXPECT_EQ(k.GetScriptCommand(7)->command, P::COMMAND_FORCE_NAMELESS);
}

TEST(CharDefFile, WriteFileThenReadByPath) {
  // The process id keeps test runs going on at the same time out of each other's folder. The
  // folder is not created here, so WriteFile has to make it.
  const fs::path dir = fs::temp_directory_path() / ("vi_chardef_" + std::to_string(getpid()));
  const std::string path = (dir / "one.zsx").string();
  ASSERT_TRUE(CharDefWriter::WriteFile(path, BuildDef()));
  CharDef d;
  d.Read(path);
  // The path field must come back as the stored "testhero", not as the location the file was read
  // from.
  ExpectSameDef(BuildDef(), d);
  // The shared reader must be released once a read by path is done.
  EXPECT_EQ(FileMgr::reader, nullptr);
  fs::remove_all(dir);
}

// Cuts the file at each length from 0 to one byte short. The same model takes all the failed
// reads, so a Read that changed it before throwing would leave a trace for the comparison at the
// end.
TEST(CharDefFile, EveryTruncationFailsAndKeepsTheOldModel) {
  const std::vector<uint8_t> full = CharDefWriter::ToBytes(BuildDef());
  CharDef d = ReadBytes(full);
  for (size_t n = 0; n < full.size(); ++n) {
    BinaryReader r(std::vector<uint8_t>(full.begin(), full.begin() + n), "cut.zsx");
    try {
      d.Read(r);
      ADD_FAILURE() << "a file cut to " << n << " bytes was accepted";
    } catch (const DataError& e) {
      // The message has to name both the source and the field being read when the data ran out.
      EXPECT_TRUE(HoldsAll(e.what(), {"cut.zsx: ", "field '"})) << e.what();
    }
  }
  // One comparison after the loop is enough to find lasting damage, because no successful read in
  // between replaces the model.
  EXPECT_EQ(CharDefWriter::ToBytes(d), full);
}

// Path, texture name and special texture of a small file.
void WriteHeader(BinaryWriter& w) {
  w.Write("bad");
  w.Write("sheet");
  w.Write(int32_t{0});
}

// One animation named "a" with one key showing pose `frameRef`.
void WriteOneKey(BinaryWriter& w, int32_t frameRef) {
  // Stops after the key. The caller must still write the pose count and the poses, and that count
  // decides whether frameRef is accepted.
  w.Write(int32_t{1});
  w.Write("a");
  w.Write(int32_t{1});
  w.Write(frameRef);
  // Duration 1, no lerp and no script lines.
  w.Write(int32_t{1});
  w.Write(uint8_t{0});
  w.Write(uint8_t{0});
}

// A stored part with index `idx` and parent `parent` (offsets when > -1).
void WritePart(BinaryWriter& w, int32_t idx, int32_t parent) {
  w.Write(idx);
  // Location, rotation and scaling, all set to 1 because the tests using this look only at
  // parents.
  for (int f = 0; f < 5; ++f) w.Write(1.0f);
  w.Write(int32_t{0});
  w.Write(parent);
  // Follows the file format: offsets are present only for a parent above -1. Parent 32 therefore
  // gets them too, so the error comes from the parent value and not from misplaced bytes. Parent
  // -2 gets none.
  if (parent > -1) {
    for (int f = 0; f < 3; ++f) w.Write(0.5f);
  }
}

// No animations and one pose whose parts have these parents.
std::vector<uint8_t> PoseWithParents(std::initializer_list<int32_t> parents) {
  BinaryWriter w;
  WriteHeader(w);
  w.Write(int32_t{0});
  w.Write(int32_t{1});
  w.Write(uint8_t{1});
  w.Write(static_cast<int32_t>(parents.size()));
  int idx = 0;
  // Each part's index equals its slot, so the parent numbers in the list can be read as slots.
  for (int32_t parent : parents) WritePart(w, idx++, parent);
  return w.Bytes();
}

struct BadCase {
  const char* what;
  std::vector<uint8_t> bytes;
  std::vector<std::string> pieces;  // all expected in what()
};

// Each case breaks one rule, and the expected pieces name the place and the field. Where a count
// is over its limit, the file really holds that many entries, so the error cannot be mistaken for
// one about missing data.
std::vector<BadCase> BadCases() {
  std::vector<BadCase> cases;
  {
    BinaryWriter w;
    WriteHeader(w);
    w.Write(int32_t{CharDef::ANIM_MAX + 1});
    // An empty name has nothing after it, so 501 empty strings make a complete animation section.
    for (int i = 0; i <= CharDef::ANIM_MAX; ++i) w.Write("");
    w.Write(int32_t{0});
    cases.push_back({"501 animations", w.Bytes(), {"field 'animation count'", "animation count 501"}});
  }
  {
    BinaryWriter w;
    WriteHeader(w);
    w.Write(int32_t{1});
    w.Write("a");
    w.Write(int32_t{Animation::MAX_KEYS + 1});
    for (int i = 0; i <= Animation::MAX_KEYS; ++i) {
      w.Write(int32_t{0});
      w.Write(int32_t{1});
      w.Write(uint8_t{0});
      w.Write(uint8_t{0});
    }
    // The empty pose table would make the keys' pose 0 invalid as well. Expecting the key count
    // error shows that the count is refused first.
    w.Write(int32_t{0});
    cases.push_back({"257 keys", w.Bytes(), {"animation 0 \"a\" field 'key count'", "key count 257"}});
  }
  {
    BinaryWriter w;
    WriteHeader(w);
    w.Write(int32_t{1});
    w.Write("a");
    w.Write(int32_t{1});
    w.Write(int32_t{0});
    w.Write(int32_t{1});
    w.Write(uint8_t{0});
    w.Write(uint8_t{9});
    for (int i = 0; i < 9; ++i) w.Write("killme");
    w.Write(int32_t{0});
    cases.push_back({"9 script lines", w.Bytes(), {"animation 0 \"a\" key 0 field 'script count'", "count 9"}});
  }
  {
    BinaryWriter w;
    WriteHeader(w);
    w.Write(int32_t{0});
    w.Write(int32_t{1});
    w.Write(uint8_t{1});
    w.Write(int32_t{Frame::MAX_PARTS + 1});
    // All 33 parts are roots, so no parent rule can be the cause of the error.
    for (int i = 0; i <= Frame::MAX_PARTS; ++i) WritePart(w, 0, -1);
    cases.push_back({"33 parts", w.Bytes(), {"pose 0 field 'part count'", "33 parts"}});
  }
  {
    BinaryWriter w;
    WriteHeader(w);
    w.Write(int32_t{-1});
    cases.push_back({"negative animation count", w.Bytes(), {"negative count"}});
  }
  {
    BinaryWriter w;
    WriteHeader(w);
    w.Write(int32_t{0});
    // Every pose takes at least its one-byte presence flag, so a billion of them cannot fit in the
    // single byte that follows. The expected error is about the count itself, not about running
    // out of data partway through the table.
    w.Write(int32_t{1000000000});
    w.Write(uint8_t{0});
    cases.push_back({"pose count larger than the file", w.Bytes(), {"field 'pose count'", "too large"}});
  }
  {
    BinaryWriter w;
    WriteHeader(w);
    // Pose 2 is one past the end, because a table of two holds poses 0 and 1.
    WriteOneKey(w, 2);
    w.Write(int32_t{2});  // poses 0 and 1 only
    w.Write(uint8_t{0});
    w.Write(uint8_t{0});
    cases.push_back({"key naming a pose past the table",
                     w.Bytes(),
                     {"animation 0 \"a\" key 0 field 'frameRef'", "pose 2 is outside the pose table of 2 poses"}});
  }
  {
    BinaryWriter w;
    WriteHeader(w);
    // -1 marks an unused key and is the one negative value accepted, so -2 is the nearest bad one.
    WriteOneKey(w, -2);
    w.Write(int32_t{1});
    w.Write(uint8_t{0});
    cases.push_back({"key naming pose -2", w.Bytes(), {"key 0 field 'frameRef'", "pose -2"}});
  }
  // Valid parents are -1 for a root and slots 0 to 31, so 32 and -2 are the nearest values outside
  // on each side.
  cases.push_back({"part parent 32", PoseWithParents({-1, 32}), {"pose 0 part 1 field 'parent'", "parent 32"}});
  cases.push_back({"part parent -2", PoseWithParents({-2}), {"pose 0 part 0 field 'parent'", "parent -2"}});
  cases.push_back({"part that is its own parent", PoseWithParents({-1, 1}), {"pose 0 part 1", "loops"}});
  // Part 0 is a root, while 1 leads to 2, 2 to 3 and 3 back to 1. The error names part 1, the
  // lowest slot in the loop.
  cases.push_back({"parts parenting each other", PoseWithParents({-1, 2, 3, 1}), {"pose 0 part 1", "loops"}});
  return cases;
}

TEST(CharDefFile, BadInputGivesClearErrorAndNoModel) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.what);
    // Starts from a full model instead of an empty one, so that any field a failed read had
    // changed or cleared would show in the comparison below.
    CharDef d = BuildDef();
    BinaryReader r(c.bytes, "bad.zsx");
    try {
      d.Read(r);
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_EQ(e.Source(), "bad.zsx");
      EXPECT_TRUE(std::string(e.what()).starts_with("bad.zsx: ")) << e.what();
      for (const std::string& piece : c.pieces) {
        EXPECT_NE(std::string(e.what()).find(piece), std::string::npos) << e.what();
      }
    }
    ExpectSameDef(BuildDef(), d);
  }
}

TEST(CharDefFile, LimitsAndChainsThatHoldAreAccepted) {
  // Deep but rooted chains, the highest part slot as parent, a key on the
  // last pose and unused keys (-1).
  EXPECT_NO_THROW(ReadBytes(PoseWithParents({-1, 0, 1, 2, 3, 4})));
  // Parent 31 is in range although only two parts are stored. An unstored slot reads as an empty
  // part with parent -1, so the chain ends there and is not a loop.
  EXPECT_NO_THROW(ReadBytes(PoseWithParents({31, -1})));  // slot 31 is unused: no parent there
  BinaryWriter w;
  WriteHeader(w);
  WriteOneKey(w, 1);
  // Pose 1 is the last entry of the table. It is absent, yet the key is accepted, because the
  // check on frameRef is about the range and not about the pose being there.
  w.Write(int32_t{2});
  w.Write(uint8_t{0});
  w.Write(uint8_t{0});
  EXPECT_EQ(ReadBytes(w.Bytes()).animation[0]->keyFrame[0].frameRef, 1);
  BinaryWriter unused;
  WriteHeader(unused);
  WriteOneKey(unused, -1);
  // Even an empty pose table is enough here, as -1 names no pose.
  unused.Write(int32_t{0});
  EXPECT_EQ(ReadBytes(unused.Bytes()).animation[0]->keyFrame[0].frameRef, -1);
}

TEST(CharDefFile, UnparsableScriptLineIsLoggedAndDoesNothing) {
  BinaryWriter w;
  WriteHeader(w);
  w.Write(int32_t{1});
  w.Write("swing");
  w.Write(int32_t{2});
  for (int k = 0; k < 2; ++k) {
    w.Write(int32_t{0});
    w.Write(int32_t{3});
    w.Write(uint8_t{0});
    // Key 0 has no script lines, which puts the bad ones in key 1 and shows that the log names the
    // right key.
    if (k == 0) {
      w.Write(uint8_t{0});
      continue;
    }
    w.Write(uint8_t{4});
    // In order: a command without its number, a valid one, a word that only starts like a command,
    // and a command followed by a space but no number. Only the first and last are logged, since
    // the third counts as plain text.
    for (const char* line : {"quake", "quake 3", "setanimx idle", "quake "}) w.Write(line);
  }
  w.Write(int32_t{1});
  w.Write(uint8_t{0});

  // Has to exist before the read, because that is when the lines are parsed and logged.
  LogCapture log;
  const CharDef d = ReadBytes(w.Bytes(), "ogre.zsx");
  const KeyFrame& key = d.animation[0]->keyFrame[1];
  EXPECT_EQ(*key.GetScript(0), "quake");
  EXPECT_EQ(key.GetScriptCommand(0), nullptr);
  EXPECT_EQ(*key.GetScriptCommand(1), (ScriptCommand{P::COMMAND_QUAKE, 3, ""}));
  EXPECT_EQ(*key.GetScript(2), "setanimx idle");  // no keyword: plain text, not logged
  EXPECT_EQ(key.GetScriptCommand(2), nullptr);
  EXPECT_EQ(key.GetScriptCommand(3), nullptr);
  ASSERT_EQ(log.All().size(), 2u);
  EXPECT_EQ(log.Count({"ogre.zsx", "animation 0 \"swing\"", "key 1", "script line 0", "\"quake\""}), 1);
  EXPECT_EQ(log.Count({"ogre.zsx", "animation 0 \"swing\"", "key 1", "script line 3", "\"quake \""}), 1);
}

TEST(CharDefQueries, AnimationLookupByName) {
  CharDef d = BuildDef();
  auto dup = std::make_unique<Animation>();
  dup->name = "idle";
  // Slots 3 to 6 stay null, so a lookup has to step over gaps to reach this second "idle".
  d.animation[7] = std::move(dup);

  EXPECT_EQ(d.GetAnimationIdx("attack"), 2);
  EXPECT_EQ(d.GetAnimationIdx("idle"), 0);   // the first of two
  // A result of 0 can mean either a match in slot 0 or no match at all; GetHasAnimation tells the
  // two apart.
  EXPECT_EQ(d.GetAnimationIdx("jump"), 0);   // none: the first animation
  EXPECT_EQ(d.GetAnimationIdx("Attack"), 0);  // exact match only
  EXPECT_EQ(d.GetAnimationIdx("attac"), 0);
  EXPECT_TRUE(d.GetHasAnimation("attack"));
  EXPECT_FALSE(d.GetHasAnimation("jump"));
  EXPECT_FALSE(d.GetHasAnimation(""));  // the empty-named slot 1 is skipped

  // With the first "idle" gone, the lookup must pass the null slot 0 and find the one in slot 7.
  d.animation[0].reset();
  EXPECT_EQ(d.GetAnimationIdx("idle"), 7);
}

TEST(CharDefQueries, IndexGuards) {
  CharDef d = BuildDef();
  // Negative indices become 0, while an index past the end gives null.
  EXPECT_EQ(d.GetFrame(-4), d.frame[0].get());
  EXPECT_EQ(d.GetFrame(2), d.frame[2].get());
  EXPECT_EQ(d.GetFrame(1), nullptr);  // absent pose
  EXPECT_EQ(d.GetFrame(3), nullptr);  // past the table
  EXPECT_EQ(CharDef().GetFrame(CharDef::FRAME_MAX - 1), nullptr);

  const Animation& a = *d.animation[2];
  EXPECT_EQ(&a.GetKeyFrame(-1), &a.keyFrame[0]);
  EXPECT_EQ(&a.GetKeyFrame(2), &a.keyFrame[2]);
  // Past the end the answer is an unused key, not the last stored one, and it is still a valid
  // reference.
  EXPECT_EQ(a.GetKeyFrame(Animation::MAX_KEYS).frameRef, -1);
  EXPECT_EQ(a.GetKeyFrame(Animation::MAX_KEYS).duration, 0);

  Frame& f = *d.frame[0];
  EXPECT_EQ(&f.GetPart(-1), &f.part[0]);
  EXPECT_EQ(&f.GetPart(31), &f.part[31]);
  EXPECT_EQ(f.GetPart(32).idx, -1);
  // The caller gets a writable reference even for slot 40. The next call must hand out an empty
  // part again, so the 7 written here may not survive.
  f.GetPart(40).idx = 7;  // writes through an out-of-range part go nowhere
  EXPECT_EQ(f.GetPart(40).idx, -1);
  // Compares addresses: the array is returned by reference, not as a copy.
  EXPECT_EQ(&f.GetPartArray(), &f.part);
}

// An animation holds only the keys its file stores; the other slots read as
// unused keys, and only writing through a non-const index stores more.
TEST(CharDefQueries, KeysAreHeldAtTheirRealNumber) {
  const CharDef read = ReadBytes(CharDefWriter::ToBytes(BuildDef()));
  EXPECT_EQ(read.animation[0]->keyFrame.size(), 2u);
  EXPECT_EQ(read.animation[1]->keyFrame.size(), 0u);
  // The const reference matters: it selects the index that only reads. The non-const index would
  // store the missing keys, or throw at MAX_KEYS and above.
  const Animation& attack = *read.animation[2];
  ASSERT_EQ(attack.keyFrame.size(), 3u);
  // 3 is the first key not stored, 255 the last valid slot, and 256 and 100000 lie past the limit.
  // All four read the same way.
  for (size_t k : {size_t{3}, size_t{255}, size_t{256}, size_t{100000}}) {
    const KeyFrame& key = attack.keyFrame[k];
    EXPECT_EQ(key.frameRef, -1) << k;
    EXPECT_EQ(key.duration, 0) << k;
    EXPECT_FALSE(key.lerp) << k;
    EXPECT_EQ(key.GetScriptCount(), 0) << k;
  }
  EXPECT_EQ(attack.GetKeyFrame(3).frameRef, -1);
  EXPECT_EQ(attack.keyFrame.size(), 3u);  // reading stored nothing

  Animation built;
  // Writing slot 4 stores slots 0 to 4, which is five keys, with the ones before it filled in as
  // unused.
  built.keyFrame[4].frameRef = 7;
  ASSERT_EQ(built.keyFrame.size(), 5u);
  EXPECT_EQ(built.keyFrame[3].frameRef, -1);
  EXPECT_EQ(built.GetKeyFrame(4).frameRef, 7);
  // Where the const index gives an unused key, the non-const one throws, and it must leave the
  // stored keys as they were.
  EXPECT_THROW(built.keyFrame[Animation::MAX_KEYS], std::out_of_range);
  EXPECT_EQ(built.keyFrame.size(), 5u);
}

// A pose holds only the parts its file stores; the other slots read as empty
// parts, and only writing through a non-const index stores more.
TEST(CharDefQueries, PartsAreHeldAtTheirRealNumber) {
  const CharDef read = ReadBytes(CharDefWriter::ToBytes(BuildDef()));
  const Frame& pose = *read.frame[0];
  ASSERT_EQ(pose.part.size(), 3u);
  EXPECT_EQ(pose.part[2].idx, 1000 + Triggers::TRIGGER_SLASH_SWORD);
  // 3 is the first slot not stored, 31 the last valid one and 32 the first past the limit. An
  // empty part has index and parent -1 but scaling 1.
  for (size_t i : {size_t{3}, size_t{31}, size_t{32}, size_t{100000}}) {
    EXPECT_EQ(pose.part[i].idx, -1) << i;
    EXPECT_EQ(pose.part[i].parent, -1) << i;
    EXPECT_EQ(pose.part[i].scaling.X, 1.0f) << i;
  }
  EXPECT_EQ(pose.GetPart(20).idx, -1);
  EXPECT_EQ(read.frame[2]->part.size(), 2u);

  Frame built;
  built.part[5].idx = 7;
  ASSERT_EQ(built.part.size(), 6u);
  EXPECT_EQ(built.part[4].idx, -1);
  EXPECT_THROW(built.part[Frame::MAX_PARTS], std::out_of_range);
  EXPECT_EQ(built.part.size(), 6u);
  // Placing children reads the empty slots without storing them.
  built.part[5].parent = 20;
  // Slot 5 now hangs from slot 20, which is not stored, so the update has to look up an empty
  // parent without making the array grow to 21 parts.
  built.UpdateAllDrawChildren(0, Frame::ADJUST_IDX_TORSO, 0.5f);
  EXPECT_EQ(built.part.size(), 6u);
}

TEST(FrameLerp, RotationTakesTheShortWay) {
  struct Case {
    float orig, next, progress, expected;
  };
  // In the first case the plain difference from 3 to -3 is -6. Adding a full turn gives about
  // 0.283, and half of that takes 3 to about 3.142. The result is not wrapped back, so it may pass
  // pi slightly. From 0.1 to 2 pi - 0.1 the short way is -0.2, and half of it ends at 0.
  const Case cases[] = {
      {3.0f, -3.0f, 0.5f, 3.0f + (2 * kPi - 6.0f) / 2},  // through pi
      {-3.0f, 3.0f, 0.5f, -3.0f - (2 * kPi - 6.0f) / 2},
      {0.0f, 1.0f, 0.5f, 0.5f},
      {0.0f, -1.0f, 0.25f, -0.25f},
      {0.1f, 2 * kPi - 0.1f, 0.5f, 0.0f},
      {0.0f, 4 * kPi + 0.5f, 1.0f, 0.5f},  // whole turns drop out
      {0.0f, -6 * kPi - 0.5f, 1.0f, -0.5f},
      {1.0f, 2.0f, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Frame::LerpRotation(c.orig, c.next, c.progress), c.expected, 1e-4f)
        << c.orig << " -> " << c.next << " at " << c.progress;
  }
  // Absurd inputs finish instead of turning forever.
  EXPECT_TRUE(std::isfinite(Frame::LerpRotation(0.0f, 1e30f, 0.5f)));
  // An infinite angle has no finite answer; what matters is that the call returns and the result
  // shows it.
  EXPECT_FALSE(std::isfinite(Frame::LerpRotation(0.0f, INFINITY, 0.5f)));

  // A quarter of the way: 0 + 0.25 * 10 = 2.5 and 10 + 0.25 * -20 = 5.
  EXPECT_EQ(Frame::LerpLoc({0, 10}, {10, -10}, 0.25f), Vector2(2.5f, 5.0f));
  EXPECT_EQ(Frame::LerpScale({1, 1}, {3, 2}, 0.5f), Vector2(2.0f, 1.5f));
}

TEST(FrameLerp, CanLerpConditions) {
  struct Case {
    int idxA, flipA, idxB, flipB;
    bool expected;
    const char* what;
  };
  // Parts blend when index and flip both match, or when both are actor parts, here 2000 and up,
  // whose index and flip may differ. An empty slot on either side rules it out, so two equal
  // indices of -1 are not enough.
  const Case cases[] = {
      {2000, 0, 2007, 1, true, "two actors, different index and flip"},
      {4, 0, 4, 1, false, "same body cell, different flip"},
      {4, 1, 4, 1, true, "same body cell and flip"},
      {4, 0, 5, 0, false, "different cells"},
      {-1, 0, -1, 0, false, "both empty"},
      {4, 0, -1, 0, false, "next empty"},
      {-1, 0, 2000, 0, false, "orig empty"},
      {2000, 0, 1999, 0, false, "actor and non-actor"},
      {1014, 0, 1014, 0, true, "same trigger"},
  };
  for (const Case& c : cases) {
    Frame a, b;
    a.part[6].idx = c.idxA;
    a.part[6].flip = c.flipA;
    b.part[6].idx = c.idxB;
    b.part[6].flip = c.flipB;
    EXPECT_EQ(Frame::CanLerp(a, b, 6), c.expected) << c.what;
  }
  Frame a, b;
  // Slot 0 matches on both sides, so clamping -1 to 0, as GetPart does, would wrongly give true.
  // An out-of-range slot must be refused instead.
  a.part[0].idx = b.part[0].idx = 3;
  EXPECT_FALSE(Frame::CanLerp(a, b, -1));
  EXPECT_FALSE(Frame::CanLerp(a, b, Frame::MAX_PARTS));
}

TEST(CharDefQueries, PerFrameQueriesDoNotAllocate) {
  // Built before the counting starts, because building a definition allocates.
  CharDef d = BuildDef();
  const CharDef& cd = d;
  int sink = 0;
  // Allocations are counted from here on, so everything below has to work on memory that already
  // exists.
  AllocScope scope;
  sink += cd.GetAnimationIdx("attack") + cd.GetHasAnimation("nothing");
  const Animation& a = *cd.animation[cd.GetAnimationIdx("attack")];
  const KeyFrame& k = a.GetKeyFrame(0);
  // Command 2 is "setanim idle", so its string parameter is read as well.
  const ScriptCommand* cmd = k.GetScriptCommand(2);
  sink += cmd ? static_cast<int>(cmd->sParam.size()) : 0;
  for (const auto& c : k.GetScriptCommandArray()) sink += c ? c->command : 0;
  Frame* pose = d.GetFrame(k.frameRef);
  Frame* next = d.GetFrame(a.GetKeyFrame(1).frameRef);
  for (int p = 0; p < Frame::MAX_PARTS; ++p) {
    if (Frame::CanLerp(*pose, *next, p)) {
      Part& part = pose->GetPart(p);
      part.drawRotation = Frame::LerpRotation(part.rotation, next->GetPart(p).rotation, 0.5f);
      part.drawLoc = Frame::LerpLoc(part.location, next->GetPart(p).location, 0.5f);
      part.drawScale = Frame::LerpScale(part.scaling, next->GetPart(p).scaling, 0.5f);
    }
  }
  pose->UpdateAllDrawChildren(1u, Frame::ADJUST_IDX_TORSO, 0.3f);
  pose->UpdateAllDrawChildren(0u, Frame::ADJUST_IDX_TORCH, -0.3f);
  EXPECT_EQ(scope.Count(), 0);
  // Collecting the results in sink keeps the queries in use; the index of "attack" alone already
  // adds 2.
  EXPECT_NE(sink, 0);
}

// A root at slot 0 and children whose draw offsets are set.
class DrawChildren : public ::testing::Test {
 protected:
  void SetUp() override {
    f.part[0].idx = 0;
    f.part[0].drawLoc = {10, 20};
    f.part[0].drawRotation = 0;
  }
  // Sets the draw offsets, which are what the update reads, and not the stored parentLocOffset and
  // parentRotationOffset. The child's own draw location and rotation are left for the update to
  // compute.
  void Child(int slot, int idx, int parent, Vector2 off, float rotOff) {
    f.part[slot].idx = idx;
    f.part[slot].parent = parent;
    f.part[slot].drawParentLocOffset = off;
    f.part[slot].drawParentRotationOffset = rotOff;
  }
  // Allows a small error because turned offsets go through float sine and cosine.
  static void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.X, b.X, 1e-4f);
    EXPECT_NEAR(a.Y, b.Y, 1e-4f);
  }
  Frame f;
};

TEST_F(DrawChildren, ParentsBeforeChildrenWhateverTheSlotOrder) {
  Child(4, 2, 0, {3, 4}, kPi / 2);  // depth 1
  // Slot 4 ends at (13, 24) turned a quarter, which changes the offset {2, 1} to {-1, 2}, so this
  // part lands at (12, 26).
  Child(1, 1, 4, {2, 1}, 0.25f);    // depth 2, in a lower slot than its parent
  Child(3, 6, 0, {0, 5}, 0);        // depth 1
  Child(5, 7, 3, {1, 0}, 0);        // depth 2, parent in a lower slot
  // A stale value the update must replace. Working in plain slot order would place slot 1 before
  // its parent in slot 4 had been moved.
  f.part[1].drawLoc = {-999, -999};
  // No rope parts, and mode 1 with value 0, so only the placement itself is tested.
  f.UpdateAllDrawChildren(0, 1, 0);

  ExpectNear(f.part[0].drawLoc, {10, 20});  // roots stay
  ExpectNear(f.part[4].drawLoc, {13, 24});  // x along the parent's axis, y across it
  EXPECT_NEAR(f.part[4].drawRotation, kPi / 2, 1e-5f);
  // Parent turned a quarter: its axis points down and across points left.
  ExpectNear(f.part[1].drawLoc, {12, 26});
  // Rotations add up along the chain: the parent's quarter turn plus this part's own 0.25.
  EXPECT_NEAR(f.part[1].drawRotation, kPi / 2 + 0.25f, 1e-5f);
  ExpectNear(f.part[3].drawLoc, {10, 25});
  ExpectNear(f.part[5].drawLoc, {11, 25});
}

TEST_F(DrawChildren, RopePartsKeepTheirRotation) {
  Child(4, 2, 0, {3, 0}, 0.5f);
  Child(1, 1, 4, {2, 0}, 0);
  Child(6, 1000 + Triggers::TRIGGER_STEP, 0, {1, 0}, 0.5f);  // not a sprite
  f.part[4].drawRotation = kPi / 2;
  f.part[6].drawRotation = 3.0f;
  // The first argument is a bit mask with one bit per slot, here slots 4 and 6.
  f.UpdateAllDrawChildren((1u << 4) | (1u << 6), 1, 0);

  ExpectNear(f.part[4].drawLoc, {13, 20});             // still placed from its parent
  EXPECT_NEAR(f.part[4].drawRotation, kPi / 2, 1e-6f);  // but keeps its own rotation
  // The parent at (13, 20) keeps its quarter turn, so the offset {2, 0} points along y and gives
  // (13, 22). The rotation offset of 0.5 has no part in it.
  ExpectNear(f.part[1].drawLoc, {13, 22});             // its child follows that rotation
  // Slot 6 has its bit set, but its index is a trigger's, so the bit is ignored and the old 3.0 is
  // replaced by the root's 0 plus the offset 0.5.
  EXPECT_NEAR(f.part[6].drawRotation, 0.5f, 1e-6f);    // trigger points are not rope parts
}

TEST_F(DrawChildren, TorsoAdjustmentTurnsTheUpperBody) {
  const int idxs[] = {2, 11, 12, 17, 18, 19, 20, 300};
  // The share of the adjustment each index in the row above takes; 20 and 300 take none. For 0.2,
  // index 2 turns to 0.1 + 0.35 * 0.2 = 0.17 and index 12 to 0.1 + 0.5 * 0.2 = 0.2.
  const float factor[] = {0.35f, 0.35f, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0};
  // All are direct children of the root, so no part also inherits the adjustment of another.
  for (int i = 0; i < 8; ++i) Child(i + 1, idxs[i], 0, {0, 0}, 0.1f);
  // The whole turn has to be dropped before scaling; otherwise 0.35 of it would still be left in
  // the result.
  f.UpdateAllDrawChildren(0, Frame::ADJUST_IDX_TORSO, 0.2f + 2 * kPi);  // wraps to 0.2
  EXPECT_EQ(f.part[0].drawRotation, 0);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(f.part[i + 1].drawRotation, 0.1f + factor[i] * 0.2f, 1e-5f) << "part " << idxs[i];
  }
}

TEST_F(DrawChildren, TorchAdjustmentHoldsTheArmOut) {
  f.part[0].idx = 0;
  Child(1, 18, 0, {0, 0}, 0.1f);
  Child(2, 20, 0, {0, 0}, 0.1f);
  Child(3, 24, 2, {0, 0}, 0.1f);
  Child(4, 25, 2, {0, 0}, 0.1f);
  Child(5, 24, 0, {0, 0}, 0.1f);  // parent is not part 20: no change
  Child(6, 5, 0, {0, 0}, 0.1f);

  struct Case {
    float val, sign;
  };
  // Zero counts as positive, so the arm is held out on that side even with no adjustment.
  for (Case c : {Case{-0.4f, -1}, Case{0.4f, 1}, Case{0.0f, 1}}) {
    SCOPED_TRACE(c.val);
    // The same frame is used again for each value. This works because each update starts from the
    // offsets and not from the previous result.
    f.UpdateAllDrawChildren(0, Frame::ADJUST_IDX_TORCH, c.val);
    // Part 18 adds one and a half times the value to its normal rotation: for -0.4 that is 0.1 -
    // 0.6 = -0.5.
    EXPECT_NEAR(f.part[1].drawRotation, 0.1f + 1.5f * c.val, 1e-5f);
    // Part 20 is set to a quarter turn outright; its own offset of 0.1 and the size of the value
    // play no role, only the sign.
    EXPECT_NEAR(f.part[2].drawRotation, kPi / 2 * c.sign, 1e-5f);
    // Parts 24 and 25 under part 20 also get fixed angles, pi / 2 - 0.2 and -(pi / 2 + 0.2),
    // mirrored by the sign and not added to the parent's rotation.
    EXPECT_NEAR(f.part[3].drawRotation, 1.3707963f * c.sign, 1e-5f);
    EXPECT_NEAR(f.part[4].drawRotation, -1.7707964f * c.sign, 1e-5f);
    EXPECT_NEAR(f.part[5].drawRotation, 0.1f, 1e-5f);
    EXPECT_NEAR(f.part[6].drawRotation, 0.1f, 1e-5f);
  }
  // Mode 1 adjusts nothing.
  f.UpdateAllDrawChildren(0, 1, 0.4f);
  // Both parts return to the plain offset of 0.1, so nothing from the torch mode lingers.
  EXPECT_NEAR(f.part[1].drawRotation, 0.1f, 1e-5f);
  EXPECT_NEAR(f.part[2].drawRotation, 0.1f, 1e-5f);
}

TEST_F(DrawChildren, BrokenParentChainsAreLeftAlone) {
  Child(1, 1, 2, {1, 1}, 1);
  Child(2, 2, 1, {1, 1}, 1);  // a loop
  Child(3, 3, 40, {1, 1}, 1);  // a parent outside the slots
  Child(4, 4, 0, {1, 0}, 0);
  // A marker location that no valid placement here would give, so the exact comparison below shows
  // that the parts were not touched.
  for (int i = 1; i <= 3; ++i) f.part[i].drawLoc = {-7, -7};
  f.UpdateAllDrawChildren(0, Frame::ADJUST_IDX_TORSO, 0.3f);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(f.part[i].drawLoc, Vector2(-7, -7)) << i;
  // The sound child in the same pose is still placed, at 10 + 1, so broken chains do not stop the
  // rest.
  ExpectNear(f.part[4].drawLoc, {11, 20});
}

// A data folder holding all 103 definition files.
class CharDefList : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("vi_chardefs_" + std::to_string(getpid()));
    // Clears anything an earlier run with the same process id may have left behind.
    fs::remove_all(root);
    fs::create_directories(root / "character" / "data");
    for (int i = 0; i < CharDefMgr::TOTAL_DEFS; ++i) {
      CharDef d;
      // Each file carries its own name as its path, which later shows which file ended up at which
      // index.
      d.path = std::string(CharDefMgr::DEF_NAMES[i]);
      d.texName = "sheet";
      // One absent pose, so each file ends with a single presence flag.
      d.frame.resize(1);
      // A fatal failure in SetUp keeps the test body from running on an incomplete folder.
      ASSERT_TRUE(CharDefWriter::WriteFile(CharDefMgr::GetDefPath(i, Root()), d));
    }
  }
  void TearDown() override { fs::remove_all(root); }
  std::string Root() const { return root.string() + "/"; }
  OwnContent content_;
  fs::path root;
};

TEST_F(CharDefList, InitReadsAllDefinitionsInIndexOrder) {
  CharDefMgr::Init(Root());
  ASSERT_EQ(CharDefMgr::State().charDefList.size(), 103u);
  struct Row {
    int def;
    const char* name;
  };
  const Row rows[] = {
      {CharDefMgr::DEF_MALE, "skin"},           {CharDefMgr::DEF_CUT_QUEEN, "cutqueen"},
      {CharDefMgr::DEF_XBOW_TRAP, "xbowtrap"},  {CharDefMgr::DEF_TORTURE_TREE, "torturetree"},
      {CharDefMgr::DEF_FLAME_JET, "flamejet"},  {CharDefMgr::DEF_LAKE_WITCH, "lakewitch"},
      {CharDefMgr::DEF_STONE_TRIP, "stonetrip"}, {CharDefMgr::DEF_LIT_TRAP, "littrap"},
      {CharDefMgr::DEF_GOLD_ARCHER, "gold_archer"}, {CharDefMgr::DEF_GUARD_MAGE, "guardmage"},
      {CharDefMgr::DEF_EYE_SCORPION, "eyescorpion"}, {CharDefMgr::DEF_MONSTER_WITCH, "monsterwitch"},
      {CharDefMgr::DEF_BOULDER_TRAP, "bouldertrap"}, {CharDefMgr::DEF_VESKBAT, "veskbat"},
      {CharDefMgr::DEF_RUIN_AXE, "ruinaxe"},     {CharDefMgr::DEF_RUIN_GHOST, "ruinghost"},
      {CharDefMgr::DEF_RUIN_KNIGHT, "ruinknight"}, {CharDefMgr::DEF_TAP_UNICORN, "tapunicorn"},
      {CharDefMgr::DEF_GREEN_SPIDER, "greenspider"}, {CharDefMgr::DEF_STONE_SOUL, "stonesoul"},
      {CharDefMgr::DEF_CRYPT_KEEPER, "cryptkeeper"}, {CharDefMgr::DEF_KNIGHT_WHITE, "knight_white"},
      {CharDefMgr::DEF_DRAGON, "dragon"},        {CharDefMgr::DEF_SQUID_MIMIC, "squidmimic"},
  };
  // The paths were written from DEF_NAMES, so a match ties each constant to the right name and
  // also to the right place in the loaded list.
  for (const Row& r : rows) EXPECT_EQ(CharDefMgr::State().charDefList[r.def].path, r.name) << r.def;
  // Pins the numbers near the end, so a constant added or removed earlier in the order shows up
  // here. 102 is the last index of 103.
  EXPECT_EQ(CharDefMgr::DEF_KNIGHT_WHITE, 100);
  EXPECT_EQ(CharDefMgr::DEF_SQUID_MIMIC, 102);
  EXPECT_EQ(FileMgr::reader, nullptr);
}

// Loads a good list first, then makes Init fail in two ways. The old list must stay whole each
// time, not be emptied or left half filled, and the shared reader must be released.
TEST_F(CharDefList, MissingOrDamagedFileFailsAndKeepsTheList) {
  CharDefMgr::Init(Root());
  ASSERT_EQ(CharDefMgr::State().charDefList.size(), 103u);

  const std::string gasbag = CharDefMgr::GetDefPath(CharDefMgr::DEF_GAS_BAG, Root());
  fs::rename(gasbag, gasbag + ".away");
  try {
    CharDefMgr::Init(Root());
    ADD_FAILURE() << "no error";
  } catch (const FileNotFoundError& e) {
    EXPECT_NE(std::string(e.what()).find("gasbag.zsx"), std::string::npos) << e.what();
  }
  EXPECT_EQ(CharDefMgr::State().charDefList.size(), 103u);
  EXPECT_EQ(FileMgr::reader, nullptr);
  // The file has to be back before the next part, or Init would meet the missing one as well as
  // the damaged one.
  fs::rename(gasbag + ".away", gasbag);

  const std::string lich = CharDefMgr::GetDefPath(CharDefMgr::DEF_LICH, Root());
  // Removes the last byte, the presence flag of the only pose, which is the smallest damage a cut
  // can do.
  fs::resize_file(lich, fs::file_size(lich) - 1);
  try {
    CharDefMgr::Init(Root());
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    EXPECT_NE(e.Source().find("lich.zsx"), std::string::npos) << e.what();
  }
  EXPECT_EQ(CharDefMgr::State().charDefList.size(), 103u);
  // The old entry for the damaged file is still there with its content, not just counted in the
  // size.
  EXPECT_EQ(CharDefMgr::State().charDefList[CharDefMgr::DEF_LICH].path, "lich");
  EXPECT_EQ(FileMgr::reader, nullptr);
}

}  // namespace
