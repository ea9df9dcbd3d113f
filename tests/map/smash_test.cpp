// Breakable props: placing (the hit rectangle), the pool's limit, which prop
// a hit breaks, what breaking gives off (sound and material, bits, gold),
// and that the bits' material is never taken for a character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GameConsole.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/Layer.h"
#include "map/SmashMgr.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "shell/Content.h"
#include "tests/character/CharFixture.h"
#include "tests/support/ParticleRecorder.h"

namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;

// A file-level variable, since Capture is handed over as a plain function address and can carry no
// fixture pointer. SetUp clears it, so each test counts the lines of its own actions.
std::vector<std::string> g_lines;
// Stores a copy of the text: the view may point into a buffer that is gone once the call returns.
void Capture(std::string_view line) { g_lines.emplace_back(line); }

// Each entry gives off its particles 20 px above the prop's base, so for a prop standing at y 300
// they start at y 280. The breaking test relies on that number.
SmashSpawn Entry(int type, int idx = 0, int count = 1) {
  SmashSpawn s;
  s.type = type;
  s.idx = idx;
  s.count = count;
  s.loc = Vector2(0, -20);
  return s;
}

// Takes totalSpawns from the list, so the two agree. The spawn slots are written by index and not
// grown, so a list must not be longer than the room SmashDef has.
SmashDef Def(const std::string& name, int image, Vector2 size, std::vector<SmashSpawn> spawns) {
  SmashDef d;
  d.name = name;
  d.image = image;
  d.size = size;
  d.totalSpawns = static_cast<int>(spawns.size());
  for (size_t i = 0; i < spawns.size(); ++i) d.spawn[i] = spawns[i];
  return d;
}

// Breaks props on the real pools and reads the outcome from three places: the prop slots, the
// particle pools (through Live) and the console lines caught in g_lines.
class SmashTest : public chartest::CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    PM::Init();
    PC::Init();
    // Follows PC::Init, so the recorder replaces whatever that set for these four types. The
    // particles then keep the owner, flags and position they were spawned with, which the tests
    // read back.
    for (int type : {PC::GOLD, PC::SMASH_BIT, PC::SMASH_SMOKE, PC::SMASH_DUST})
      PC::State().particle[static_cast<size_t>(type)] = &keeper_;
    // The kinds' images (0, 4, 2) differ from their indices (0, 1, 2) on purpose: a lookup that
    // mixes up sheet cell and kind index gives a wrong answer for cells 4 and 2.
    SmashMgr::Content().catalog.smash = {
        // 0: a crate, wood, three kinds of bits.
        Def("crate", 0, Vector2(20, 30),
            {Entry(SmashSpawn::TYPE_SMASHBIT, 1, 2), Entry(SmashSpawn::TYPE_SMASHBIT, 3, 1),
             Entry(SmashSpawn::TYPE_DUST, 0, 2), Entry(SmashSpawn::TYPE_SMOKE, 0, 1),
             Entry(SmashSpawn::TYPE_WOOD_SND)}),
        // 1: a candle stand: its candle and fireplace emit nothing.
        Def("candle", 4, Vector2(10, 60),
            {Entry(SmashSpawn::TYPE_CANDLE, 0, 3), Entry(SmashSpawn::TYPE_FIREPLACE, 0, 2)}),
        // 2: two sound entries, wood then pottery.
        Def("jar", 2, Vector2(15, 20),
            {Entry(SmashSpawn::TYPE_WOOD_SND), Entry(SmashSpawn::TYPE_SMASHBIT, 5, 4),
             Entry(SmashSpawn::TYPE_POTTERY_SND)}),
    };
    // Slots are set up before the lines are cleared and the sink goes in, so a test starts with an
    // empty pool and a line count of 0.
    SmashMgr::InitSlots();
    g_lines.clear();
    GameConsole::SetSink(&Capture);
  }
  void TearDown() override {
    // The sink goes first, so lines logged during the base tear-down or by later tests do not
    // reach g_lines.
    GameConsole::SetSink(nullptr);
    CharTest::TearDown();
  }

  // Returns copies of the particles of one type that exist in one pool, so a result stays usable
  // after the pool changes. Asking for the wrong pool gives an empty list, not an error.
  static std::vector<Particle> Live(int pool, int type) {
    std::vector<Particle> out;
    for (const Particle& p : PM::State().particleList[static_cast<size_t>(pool)].particle)
      if (p.exists && p.type == type) out.push_back(p);
    return out;
  }

  OwnContent content_;
  // Keeps what a spawn passed: how debris and gold behave is not looked at
  // here.
  ParticleRecorder keeper_;
};

// The base point is the middle of the bottom edge: width is twice size.X, height the larger of 90
// and twice size.Y. Size (20, 30) at (100, 500) gives left 100 - 20 = 80, width 40, height 60
// raised to 90, and top 500 - 90 = 410.
TEST_F(SmashTest, TheRectangleSpansTwiceTheSizeAndIsRaisedTo90Px) {
  struct Case {
    Vector2 size;
    Rectangle expected;  // for a base at (100, 500)
  } cases[] = {
      {{20, 30}, Rectangle(80, 410, 40, 90)},    // 60 px high, raised to 90
      {{30, 60}, Rectangle(70, 380, 60, 120)},   // already taller
      {{40, 45}, Rectangle(60, 410, 80, 90)},    // exactly 90
      {{0, 0}, Rectangle(100, 410, 0, 90)},      // a point still reaches 90 up
  };
  for (const Case& c : cases) {
    // Init looks the size up by kind index, so changing kind 0 in the catalogue is enough to try
    // another size. SetUp builds the catalogue anew for the next test.
    SmashMgr::Content().catalog.smash[0].size = c.size;
    Smashable s;
    s.Init(Vector2(100, 500), 0);
    EXPECT_EQ(s.rect, c.expected) << c.size.X << "," << c.size.Y;
    EXPECT_EQ(s.drawAlpha, 1);
    EXPECT_EQ(s.seqIdx, -1);
  }
}

// One hit breaks one prop, even where several rectangles hold the point; the search goes from slot
// 0 up.
TEST_F(SmashTest, AHitBreaksOnlyTheLowerSlotOfTwoOverlappingProps) {
  const int a = SmashMgr::AddSmashable(Vector2(500, 300), 0);
  const int b = SmashMgr::AddSmashable(Vector2(510, 300), 2);
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 1);
  // (505, 280) lies in both rectangles: the crate spans x 480 to 520, the jar x 495 to 525, and
  // both y 210 to 300. The first hit takes slot 0; the same hit repeated finds that slot empty and
  // takes slot 1.
  SmashMgr::DoHit(Vector2(505, 280), Vector2(100, 0));
  EXPECT_FALSE(SmashMgr::State().smashable[0].exists);
  EXPECT_TRUE(SmashMgr::State().smashable[1].exists);
  SmashMgr::DoHit(Vector2(505, 280), Vector2(100, 0));
  EXPECT_FALSE(SmashMgr::State().smashable[1].exists);

  // A point outside every rectangle breaks nothing: the right edge and the
  // base line are outside.
  SmashMgr::AddSmashable(Vector2(500, 300), 0);
  // Both slots were free, so this crate is in slot 0 again, with x from 480 up to but not
  // including 520, and y from 210 up to but not including 300. A hit with no push still counts as
  // a hit.
  SmashMgr::DoHit(Vector2(520, 280), Vector2());
  SmashMgr::DoHit(Vector2(505, 300), Vector2());
  EXPECT_TRUE(SmashMgr::State().smashable[0].exists);
  SmashMgr::DoHit(Vector2(505, 210), Vector2());  // the top row of the raised rectangle
  EXPECT_FALSE(SmashMgr::State().smashable[0].exists);
}

// A prop with a seqIdx other than -1 belongs to a replay. While its drawAlpha is below 1 a hit
// passes over it and goes on to the next slot, instead of being used up on it.
TEST_F(SmashTest, AFadingReplayPropCannotBeBrokenUntilFullyVisible) {
  const int i = SmashMgr::AddSmashable(Vector2(500, 300), 0);
  // This reference is used again after another prop is placed, so it relies on the pool keeping
  // its slots where they are.
  Smashable& s = SmashMgr::State().smashable[static_cast<size_t>(i)];
  s.seqIdx = 3;
  // Just under 1, to show that the limit is full visibility and not some lower value.
  s.drawAlpha = 0.99f;
  SmashMgr::DoHit(Vector2(500, 280), Vector2());
  EXPECT_TRUE(s.exists);
  // A second prop behind it is free to break meanwhile.
  const int j = SmashMgr::AddSmashable(Vector2(500, 300), 0);
  SmashMgr::DoHit(Vector2(500, 280), Vector2());
  EXPECT_TRUE(s.exists);
  EXPECT_FALSE(SmashMgr::State().smashable[static_cast<size_t>(j)].exists);

  s.drawAlpha = 1;
  SmashMgr::DoHit(Vector2(500, 280), Vector2());
  EXPECT_FALSE(s.exists);
  EXPECT_EQ(s.seqIdx, -1);  // unbound from its replay
}

// Sound entries later in the list override earlier ones, while bits, dust and smoke leave the
// choice as it is. Without a sound entry the cue is empty and the material is SMASH_SND_NONE.
TEST_F(SmashTest, TheLastSoundEntryChoosesTheSoundAndTheBitsCarryItsMaterial) {
  struct Case {
    std::vector<int> types;
    std::string cue;
    int material;
  } cases[] = {
      {{}, "", Smashable::SMASH_SND_NONE},
      {{SmashSpawn::TYPE_SMASHBIT, SmashSpawn::TYPE_DUST}, "", Smashable::SMASH_SND_NONE},
      {{SmashSpawn::TYPE_WOOD_SND}, "wood", Smashable::SMASH_SND_WOOD},
      {{SmashSpawn::TYPE_POTTERY_SND}, "pottery", Smashable::SMASH_SND_POTTERY},
      {{SmashSpawn::TYPE_STONE_SND}, "rock", Smashable::SMASH_SND_ROCK},
      {{SmashSpawn::TYPE_METAL_SND}, "junk", Smashable::SMASH_SND_METAL},
      {{SmashSpawn::TYPE_WOOD_SND, SmashSpawn::TYPE_POTTERY_SND}, "pottery", Smashable::SMASH_SND_POTTERY},
      {{SmashSpawn::TYPE_METAL_SND, SmashSpawn::TYPE_SMOKE, SmashSpawn::TYPE_STONE_SND, SmashSpawn::TYPE_DUST},
       "rock", Smashable::SMASH_SND_ROCK},
  };
  for (const Case& c : cases) {
    std::vector<SmashSpawn> spawns;
    for (int t : c.types) spawns.push_back(Entry(t));
    // GetSound reads the definition alone, so no prop has to be placed, and the zero size does not
    // matter.
    const Smashable::Sound s = Smashable::GetSound(Def("x", 0, Vector2(), spawns));
    EXPECT_EQ(s.cue, c.cue);
    EXPECT_EQ(s.material, c.material);
  }

  // The jar (wood, then pottery) breaks into 4 bits of cell 5 owned by the
  // pottery material.
  SmashMgr::AddSmashable(Vector2(500, 300), 2);
  SmashMgr::DoHit(Vector2(500, 280), Vector2(300, 0));
  // A bit carries its sheet cell in flags and its material in owner, a field that holds a
  // character index for other particle types.
  const std::vector<Particle> bits = Live(PM::BACK_NORMAL, PC::SMASH_BIT);
  ASSERT_EQ(bits.size(), 4u);
  for (const Particle& p : bits) {
    EXPECT_EQ(p.owner, Smashable::SMASH_SND_POTTERY);
    EXPECT_EQ(p.flags, 5);
  }
}

TEST_F(SmashTest, BreakingGivesTheEntriesBitsSmokeAndDustAndCandlesNothing) {
  SmashMgr::AddSmashable(Vector2(500, 300), 0);
  SmashMgr::DoHit(Vector2(500, 280), Vector2(-400, 0));
  const std::vector<Particle> bits = Live(PM::BACK_NORMAL, PC::SMASH_BIT);
  ASSERT_EQ(bits.size(), 3u);  // 2 of cell 1, 1 of cell 3
  int cell1 = 0;
  for (const Particle& p : bits) {
    // Adds 1 for a match and 0 otherwise. With three bits in all, two of cell 1 leave one for the
    // second entry.
    cell1 += p.flags == 1;
    EXPECT_EQ(p.owner, Smashable::SMASH_SND_WOOD);
    EXPECT_FLOAT_EQ(p.loc.Y, 280);  // base + the entry's (0, -20), no spread
  }
  EXPECT_EQ(cell1, 2);
  EXPECT_EQ(Live(PM::BACK_NORMAL, PC::SMASH_DUST).size(), 2u);
  EXPECT_EQ(Live(PM::BACK_NORMAL, PC::SMASH_SMOKE).size(), 1u);
  // Smoke and dust carry no material, so their owner stays at -1 although the crate is wooden.
  for (int type : {PC::SMASH_DUST, PC::SMASH_SMOKE})
    for (const Particle& p : Live(PM::BACK_NORMAL, type)) EXPECT_EQ(p.owner, -1);

  // The crate's particles must be gone first, because the count below covers every pool.
  NewWorld();
  SmashMgr::AddSmashable(Vector2(500, 300), 1);
  SmashMgr::DoHit(Vector2(500, 280), Vector2());
  EXPECT_FALSE(SmashMgr::State().smashable[0].exists);
  // Gold is left out of the count: its number of pieces is random and does not come from the
  // entries, so a candle stand may drop some too.
  int left = 0;
  for (int pool = PM::BACK_SUB; pool <= PM::FORE_ADD; ++pool)
    for (const Particle& p : PM::State().particleList[static_cast<size_t>(pool)].particle)
      left += p.exists && p.type != PC::GOLD;
  EXPECT_EQ(left, 0);
}

TEST_F(SmashTest, GoldComesInUpToThreePiecesWorthOneToTen) {
  // Breaking draws the piece count and each value anew; a count of 0 must
  // give no piece and divide by nothing.
  int breaksWithGold = 0, breaksWithout = 0;
  // Fixed seeds make the run repeatable, and 200 of them are enough for both outcomes, some gold
  // and none, to turn up.
  for (int seed = 0; seed < 200; ++seed) {
    // Seeded before the break, since the draws happen while the prop breaks. Kind 1 is used
    // because its own entries emit nothing.
    Rand::Seed(static_cast<uint64_t>(seed));
    NewWorld();
    SmashMgr::AddSmashable(Vector2(500, 300), 1);
    SmashMgr::DoHit(Vector2(500, 280), Vector2());
    const std::vector<Particle> gold = Live(PM::FORE_ADD, PC::GOLD);
    ASSERT_LE(gold.size(), 3u);
    (gold.empty() ? breaksWithout : breaksWithGold)++;
    // A piece keeps its worth in flags. It starts 40 to 50 px above the base at y 300 and at most
    // 20 px to either side of the prop.
    for (const Particle& p : gold) {
      EXPECT_GE(p.flags, 1);
      EXPECT_LE(p.flags, 10);
      EXPECT_GE(p.loc.Y, 250);
      EXPECT_LE(p.loc.Y, 260);
      EXPECT_LE(std::abs(p.loc.X - 500), 20);
    }
  }
  EXPECT_GT(breaksWithGold, 0);
  EXPECT_GT(breaksWithout, 0);
}

// Slots are filled from the lowest free one, so prop i gets index i and stands at x = 100 * i.
TEST_F(SmashTest, The257thPropIsNotPlacedAndLoggedOnce) {
  for (int i = 0; i < SmashMgr::TOTAL_SMASHABLES; ++i)
    ASSERT_EQ(SmashMgr::AddSmashable(Vector2(static_cast<float>(i) * 100, 300), 0), i);
  EXPECT_EQ(SmashMgr::AddSmashable(Vector2(0, 0), 0), -1);
  EXPECT_EQ(SmashMgr::AddSmashable(Vector2(0, 0), 0), -1);
  // Two placements were refused but one line was written: a full pool is reported once, until a
  // reset.
  EXPECT_EQ(g_lines.size(), 1u);
  // A broken prop frees its slot for the next one.
  SmashMgr::DoHit(Vector2(700, 280), Vector2());
  // The hit at x 700 lies in prop 7 alone, which spans 680 to 720, while its neighbours end at 620
  // and begin at 780. So 7 is the one free slot.
  EXPECT_EQ(SmashMgr::AddSmashable(Vector2(0, 0), 0), 7);
  // After a reset the pool is empty and a full pool is reported again.
  SmashMgr::Reset();
  for (const Smashable& s : SmashMgr::State().smashable) EXPECT_FALSE(s.exists);
  // The loop runs once more than there are slots, so its last placement is refused and adds the
  // second line. Props may share a place.
  for (int i = 0; i <= SmashMgr::TOTAL_SMASHABLES; ++i) SmashMgr::AddSmashable(Vector2(), 0);
  EXPECT_EQ(g_lines.size(), 2u);
}

// The valid kinds are 0 to 2, so 3 is the first index past the end. Unlike a full pool, each
// refusal here writes its own line.
TEST_F(SmashTest, AnUnknownKindIsNotPlaced) {
  for (int def : {-1, 3, 1000}) EXPECT_EQ(SmashMgr::AddSmashable(Vector2(), def), -1) << def;
  for (const Smashable& s : SmashMgr::State().smashable) EXPECT_FALSE(s.exists);
  EXPECT_EQ(g_lines.size(), 3u);
}

TEST_F(SmashTest, AMapSegmentOnThePropSheetNamesTheFirstKindWithItsCell) {
  struct Case {
    const char* sheet;
    int cell;
    int expected;
  } cases[] = {
      {"smashables", 4, 1}, {"smashables", 2, 2}, {"smashables", 0, 0},
      {"smashables", 9, 0},  // no kind has the cell: the first kind
      {"sprites", 4, -1},
  };
  // The segment's idx is compared with each kind's image, not with its index: cell 4 finds kind 1.
  // Another sheet gives -1 even where the cell number would match.
  for (const Case& c : cases) {
    Seg s;
    s.texture = c.sheet;
    s.idx = c.cell;
    EXPECT_EQ(SmashMgr::GetSmashDefIdx(s), c.expected) << c.sheet << " " << c.cell;
  }
}

// A hit with an owner pushes 100 px sideways, by the owner's facing, and ignores its own velocity.
// Anything else pushes with a tenth of traj: (50, -30) gives (5, -3).
TEST_F(SmashTest, AParticlePushesWithItsOwnersFacingOrATenthOfItsVelocity) {
  const int c = CharMgr::AddCharacter("hero", Vector2(400, 300), Character::FACE_RIGHT, -1, 0);
  ASSERT_GE(c, 0);
  Particle p;
  p.type = PC::HIT;
  p.owner = c;
  p.traj = Vector2(50, -30);
  EXPECT_EQ(SmashMgr::HitPush(p), Vector2(100, 0));
  // The character turns while the particle stays as it was: the facing is read at the time of the
  // call.
  CharMgr::State().character[c].face = Character::FACE_LEFT;
  EXPECT_EQ(SmashMgr::HitPush(p), Vector2(-100, 0));
  p.owner = -1;
  EXPECT_EQ(SmashMgr::HitPush(p), Vector2(5, -3));
  // The spark has a valid owner, yet pushes by its velocity: having an owner is not enough, the
  // type must be one that uses its facing.
  p.type = PC::SPARK;
  p.owner = c;
  EXPECT_EQ(SmashMgr::HitPush(p), Vector2(5, -3));
}

TEST_F(SmashTest, TheBitsMaterialIsNeverTakenForACharacter) {
  // Character 2 exists; a pottery bit's owner field holds 2 as well.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(CharMgr::AddCharacter("hero", Vector2(400.0f + i, 300), 1, -1, 0), i);
  SmashMgr::AddSmashable(Vector2(500, 300), 2);
  SmashMgr::DoHit(Vector2(500, 280), Vector2());
  ASSERT_EQ(Live(PM::BACK_NORMAL, PC::SMASH_BIT).size(), 4u);
  // The same number 2 is read by particle type: for a bit it is no character, for a hit it is
  // character 2. Code that takes an owner for a character index has to go through this check.
  EXPECT_EQ(PC::GetOwnerChar(PC::SMASH_BIT, 2), -1);
  EXPECT_EQ(PC::GetOwnerChar(PC::HIT, 2), 2);
  // Removing character 2's particles leaves the bits.
  PM::RemoveCharacterParticles(2);
  EXPECT_EQ(Live(PM::BACK_NORMAL, PC::SMASH_BIT).size(), 4u);
}

// Draw moves drawAlpha by 1/60 a call, up without enemies and down with them: 30 calls give 0.5,
// 40 more would give 70/60 and stop at 1, and 6 calls with enemies bring it to 0.9.
TEST_F(SmashTest, AReplayPropFadesOutWhileEnemiesAreAboutAndBackInOtherwise) {
  // The camera looks at (0, 0); one replay prop in view, one beyond the
  // margin, one plain prop.
  ScrollManager::State().scroll = Vector2();
  // Needed after setting scroll by hand, because the view bounds, bR among them, are derived from
  // it and the far prop is placed by bR.
  ScrollManager::UpdateCannedValues();
  const int near = SmashMgr::AddSmashable(Vector2(0, 0), 0);
  const int far = SmashMgr::AddSmashable(Vector2(ScrollManager::State().bR.X + 150, 0), 0);
  const int plain = SmashMgr::AddSmashable(Vector2(10, 0), 0);
  // Both replay props start invisible, so the far one staying at 0 shows that culling skips the
  // fade as well as the drawing.
  for (int i : {near, far}) {
    SmashMgr::State().smashable[static_cast<size_t>(i)].seqIdx = 0;
    SmashMgr::State().smashable[static_cast<size_t>(i)].drawAlpha = 0;
  }
  CharMgr::State().areEnemies = false;
  for (int f = 0; f < 30; ++f) SmashMgr::Draw();
  EXPECT_NEAR(SmashMgr::State().smashable[static_cast<size_t>(near)].drawAlpha, 0.5f, 1e-4);
  for (int f = 0; f < 40; ++f) SmashMgr::Draw();
  EXPECT_EQ(SmashMgr::State().smashable[static_cast<size_t>(near)].drawAlpha, 1) << "held at 1";
  EXPECT_EQ(SmashMgr::State().smashable[static_cast<size_t>(far)].drawAlpha, 0) << "culled: not faded";
  CharMgr::State().areEnemies = true;
  for (int f = 0; f < 6; ++f) SmashMgr::Draw();
  EXPECT_NEAR(SmashMgr::State().smashable[static_cast<size_t>(near)].drawAlpha, 0.9f, 1e-4);
  EXPECT_EQ(SmashMgr::State().smashable[static_cast<size_t>(plain)].drawAlpha, 1) << "only replay props fade";
}

// Five props cover all three kinds, and slot 2 is bound to a replay. Reset must undo that binding
// too, or the next prop in the slot would fade with a replay it does not belong to.
TEST_F(SmashTest, ResetRemovesEveryPropAndKeepsTheCatalogue) {
  for (int i = 0; i < 5; ++i) SmashMgr::AddSmashable(Vector2(100.0f * i, 0), i % 3);
  SmashMgr::State().smashable[2].seqIdx = 1;
  SmashMgr::Reset();
  for (const Smashable& s : SmashMgr::State().smashable) {
    EXPECT_FALSE(s.exists);
    EXPECT_EQ(s.seqIdx, -1);
  }
  EXPECT_EQ(SmashMgr::Content().catalog.smash.size(), 3u);
}

}  // namespace
