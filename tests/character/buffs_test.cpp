// Buffs and status effects: what a slot stores, what each tick spends and
// does with it, the tick clock's pacing, the magic balance with its rings,
// and the boss that lets a lost Vesk go at three quarters of its health.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

using B = CharBuffs;

// Drives CharBuffs directly on a spawned character and compares its slots, health and clock with
// hand-worked numbers. Tests of a single step go through OneTick, which restarts the tick clock
// and advances it by just over one tick; tests of pacing and duration go through Run, which feeds
// many frames of a fixed length and leaves the clock running between them. Tests that loop over
// cases call NewWorld before spawning, so no slot, ring or wound carries over. References to a
// slot stay bound to the live character, so they show its value after each tick.
class BuffsTest : public CharTest {
 protected:
  // A monster standing in the open, hit points well below its maximum so a
  // heal has room.
  Character& Target() {
    // The kind's hit points become the maximum, so the target has 300 of 400: a heal of more than
    // 100 reaches the cap.
    Kind("soldier").hp = 400;
    Character& c = Spawn("soldier", Vector2(1000, 1000));
    c.hp = 300;
    return c;
  }
  // Exactly one tick of 0.125 s (whatever the clock held is discarded).
  static void OneTick(Character& c) {
    // Without this reset, time left over from an earlier update could make the next one pay two
    // ticks.
    c.buffs.frame = 0;
    // The small excess carries the clock over the tick boundary, so float rounding cannot leave
    // the tick unpaid.
    c.buffs.Update(B::TICK + 1e-4f);
  }
  // Frames of dt for `seconds` of real time.
  static void Run(Character& c, float dt, float seconds) {
    // Rounded rather than truncated: 0.5 / 0.05 may come out just under 10 in floats, and a cast
    // alone would then drop a frame.
    const int n = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < n; ++i) c.buffs.Update(dt);
  }
  void EquipRing(Character& c, int slot, int flag) {
    LootDef ring(LootCatalog::CATEGORY_RING);
    ring.name = "ring" + std::to_string(flag);
    ring.flags = flag;
    auto& list = world_.loot.category[LootCatalog::CATEGORY_RING].loot;
    list.push_back(ring);
    c.equipment.active = true;
    // The slot refers to the ring by its position in the catalogue, so rings are only appended;
    // earlier indices stay valid when a second one is equipped.
    c.equipment.ring[static_cast<size_t>(slot)].catalogIdx = static_cast<int>(list.size()) - 1;
    c.equipment.ring[static_cast<size_t>(slot)].category = LootCatalog::CATEGORY_RING;
  }
};

TEST_F(BuffsTest, RateSlotsSpendWhatWasAddedOverTheirPeriod) {
  // Each kind of slot spends its whole total over a fixed period, so the rate is total / period.
  // Fire takes 1 s: 30 gives 30 per second, 30 x 0.125 = 3.75 per tick and 8 ticks. Lightning
  // takes a quarter of a second: 10 gives 40 per second, 5 per tick and 2 ticks.
  struct Case {
    const char* name;
    int stat;
    float startTotal, startDps;  // a running slot, 0 for none
    float add;
    float dps;                   // the rate after adding
    float perTick;               // what each full tick spends
    float hpPerTick;             // the health change of one tick
    int ticksToEnd;              // ticks until the slot is spent
  } cases[] = {
      {"fire 30", B::CHAR_DEBUFF_FIRE, 0, 0, 30, 30, 3.75f, -3.75f, 8},
      {"lightning 10", B::CHAR_DEBUFF_LIGHTNING, 0, 0, 10, 40, 5, -5, 2},
      {"10 more on a running burn", B::CHAR_DEBUFF_FIRE, 20, 30, 10, 30, 3.75f, -3.75f, 8},
      {"slow heal 100", B::CHAR_BUFF_SLOW_HEAL, 0, 0, 100, 5, 0.625f, 0.625f, 160},
      {"fast heal 10", B::CHAR_BUFF_FAST_HEAL, 0, 0, 10, 2, 0.25f, 0.25f, 40},
      {"heal 150 past the maximum", B::CHAR_BUFF_HEAL, 0, 0, 150, 15, 1.875f, 1.875f, 80},
      {"natural 30", B::CHAR_DEBUFF_NATURAL, 0, 0, 30, 10, 1.25f, -1.25f, 24},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewWorld();
    Character& c = Target();
    const float maxHP = c.stats.GetMaxHP();
    ASSERT_FLOAT_EQ(maxHP, 400);
    CharBuff& b = c.buffs.charbuffs[static_cast<size_t>(k.stat)];
    // The slot is seeded by hand, so SetBuff meets a burn already running: 20 left plus 10 new
    // gives 30, still at 30 per second.
    b.totalVal = k.startTotal;
    b.dps = k.startDps;
    c.buffs.SetBuff(k.stat, k.add);
    EXPECT_FLOAT_EQ(b.totalVal, k.startTotal + k.add);
    EXPECT_FLOAT_EQ(b.dps, k.dps);

    const float hp0 = c.hp;
    const float stamina0 = c.stamina;
    OneTick(c);
    EXPECT_NEAR(c.hp - hp0, k.hpPerTick, 1e-4f);
    EXPECT_NEAR(b.totalVal, k.startTotal + k.add - k.perTick, 1e-4f);
    if (k.stat == B::CHAR_DEBUFF_FIRE) {
      // A burn also adds a tenth of what it spends to hpCapDmg: 0.375 for a tick of 3.75.
      EXPECT_NEAR(c.hpCapDmg, 0.1f * k.perTick, 1e-5f);
    }
    if (k.stat == B::CHAR_DEBUFF_LIGHTNING) {
      // For lightning's tick of 5 this is 0.25 on the stamina side's cap damage, and the next
      // check expects 1 point of stamina gone.
      EXPECT_NEAR(c.spCapDmg, 0.05f * k.perTick, 1e-5f);
      EXPECT_NEAR(stamina0 - c.stamina, 0.2f * k.perTick, 1e-5f);
    }
    if (k.hpPerTick < 0) {
      EXPECT_NEAR(c.update.dmgVal, k.perTick, 1e-4f) << "the damage display counts it";
      EXPECT_GT(c.update.showHP, 0);
    }
    // Starts at 1 because the tick checked above already counts. The limit of 1000 only stops a
    // slot that never empties from hanging the test; the longest case needs 160.
    int ticks = 1;
    while (c.buffs.Active(k.stat) && ticks < 1000) {
      OneTick(c);
      ++ticks;
    }
    EXPECT_EQ(ticks, k.ticksToEnd);
    EXPECT_EQ(b.dps, 0) << "a spent slot forgets its rate";
    const float spent = k.startTotal + k.add;
    // Heal 150 shows the cap: 300 + 150 would be 450, but health stops at 400 while the slot still
    // spends all 150. Fire 30 ends at 270.
    const float expected = k.hpPerTick < 0 ? hp0 - spent : std::min(maxHP, hp0 + spent);
    EXPECT_NEAR(c.hp, expected, 1e-3f) << "damage is paid in full; healing stops at the maximum";
  }
}

TEST_F(BuffsTest, PoisonHurtsOnlyPastItsBuildUpAndForgetsItWhenSpent) {
  Character& c = Target();
  ASSERT_FLOAT_EQ(c.stats.GetPoisonBuildupDefense(), 3);  // no poison defence
  const CharBuff& p = c.buffs.charbuffs[B::CHAR_DEBUFF_POISON];
  const float hp0 = c.hp;
  for (int dose = 1; dose <= 3; ++dose) {
    // Each dose adds one to the build-up by default, so three doses reach the threshold of 3
    // exactly without passing it.
    c.buffs.SetBuff(B::CHAR_DEBUFF_POISON, 4);
    OneTick(c);
  }
  EXPECT_FLOAT_EQ(p.buildup, 3);
  EXPECT_FLOAT_EQ(c.hp, hp0) << "a build-up at the threshold does no harm";
  EXPECT_LT(p.totalVal, 12) << "but the dose is spent";

  c.buffs.SetBuff(B::CHAR_DEBUFF_POISON, 4);
  const float left = p.totalVal;
  // Read after the dose and before the tick, because adding to the slot may change its rate and
  // the tick lowers its total.
  const float rate = p.dps;
  OneTick(c);
  EXPECT_NEAR(hp0 - c.hp, rate * B::TICK, 1e-4f);
  EXPECT_NEAR(p.totalVal, left - rate * B::TICK, 1e-4f);

  // At most 400 ticks, or 50 s, so a poison that never ends fails the next check instead of
  // looping forever.
  for (int i = 0; i < 400 && c.buffs.Active(B::CHAR_DEBUFF_POISON); ++i) OneTick(c);
  EXPECT_FALSE(c.buffs.Active(B::CHAR_DEBUFF_POISON));
  EXPECT_EQ(p.buildup, 0) << "the build-up goes with the poison";
  // Had the old build-up been kept, this dose would raise it further past 3 and the tick below
  // would hurt.
  c.buffs.SetBuff(B::CHAR_DEBUFF_POISON, 4);
  const float hp1 = c.hp;
  OneTick(c);
  EXPECT_FLOAT_EQ(c.hp, hp1) << "a fresh dose starts from no build-up";
}

TEST_F(BuffsTest, DrinkPoisonsOnlyPastItsLimit) {
  for (const float buildup : {3.0f, 4.0f}) {
    SCOPED_TRACE(buildup);
    NewWorld();
    Character& c = Target();
    c.buffs.SetBuff(B::CHAR_DEBUFF_DRUNK, 20, buildup);
    EXPECT_TRUE(c.buffs.GetDrunk());
    // Past the limit, what the drunk slot spends in a tick moves into the poison slot, so the
    // expected poison is taken from the drunk rate before ticking.
    const float spent = c.buffs.charbuffs[B::CHAR_DEBUFF_DRUNK].dps * B::TICK;
    OneTick(c);
    const CharBuff& p = c.buffs.charbuffs[B::CHAR_DEBUFF_POISON];
    if (buildup > B::DRUNK_MAX) {
      // The poison total equals the whole transfer, so poison added during a tick is not itself
      // spent until the next one.
      EXPECT_NEAR(p.totalVal, spent, 1e-5f);
      EXPECT_NEAR(p.buildup, 0.1f, 1e-6f);
      OneTick(c);
      EXPECT_NEAR(p.buildup, 0.2f, 1e-6f) << "each tick adds to the poison";
    } else {
      EXPECT_FALSE(c.buffs.Active(B::CHAR_DEBUFF_POISON));
    }
  }
  Character& sober = Target();
  // Just under the 3.0 that counted as drunk in the loop, which pins the lower edge of GetDrunk.
  sober.buffs.SetBuff(B::CHAR_DEBUFF_DRUNK, 20, 2.9f);
  EXPECT_FALSE(sober.buffs.GetDrunk());
}

TEST_F(BuffsTest, TimerSlotsStoreTheirTimeAndRunDown) {
  Character& c = Target();
  B& b = c.buffs;
  b.SetBuff(B::CHAR_BUFF_FLAME, 1);
  b.SetBuff(B::CHAR_BUFF_LIT, 2);
  b.SetBuff(B::CHAR_BUFF_FLAME, 0.5f);
  EXPECT_EQ(b.GetMagicBuff(), B::CHAR_BUFF_FLAME);
  EXPECT_FLOAT_EQ(b.GetMagicBuffVal(B::CHAR_BUFF_FLAME), 1) << "a running enchantment is never weakened";
  EXPECT_FLOAT_EQ(b.GetMagicBuffFrame(B::CHAR_BUFF_FLAME), 30);
  b.EnhanceBuff(B::CHAR_BUFF_FLAME);
  EXPECT_FLOAT_EQ(b.GetMagicBuffFrame(B::CHAR_BUFF_FLAME), 60);

  b.SetBuff(B::CHAR_BUFF_PROTECT, 99);
  EXPECT_FLOAT_EQ(b.charbuffs[B::CHAR_BUFF_PROTECT].totalVal, 10);
  // Timers lose a whole tick without stopping at zero: 0.1 - 0.125 = -0.025. Code reading a timer
  // must therefore treat anything not above zero as ended, as Active does.
  b.SetBuff(B::CHAR_BUFF_WILL, 0.1f);
  OneTick(c);
  EXPECT_NEAR(b.GetWillBuff(), -0.025f, 1e-6f);
  EXPECT_FALSE(b.Active(B::CHAR_BUFF_WILL));

  // Upside down never runs down; an item's cleanse leaves it, a shrine's
  // ends it.
  b.SetBuff(B::CHAR_BUFF_UPSIDE_DOWN, 30);
  b.SetBuff(B::CHAR_DEBUFF_BLOODIED, 10);
  b.magBalance = 5;
  // 40 s is longer than the 30 given to the upside-down slot, so an ordinary timer would have run
  // out by now.
  Run(c, 1.0f / 60, 40);
  EXPECT_TRUE(b.GetUpsideDown());
  EXPECT_FALSE(b.GetBloodied()) << "a blood spell's mark wears off";
  // A burn is added so the item's cleanse has something to remove; otherwise a cleanse that did
  // nothing would also leave the character upside down.
  b.SetBuff(B::CHAR_DEBUFF_FIRE, 10);
  b.Cleanse(false);
  EXPECT_TRUE(b.GetUpsideDown());
  EXPECT_FALSE(b.Active(B::CHAR_DEBUFF_FIRE));
  b.Cleanse(true);
  EXPECT_FALSE(b.GetUpsideDown());
}

TEST_F(BuffsTest, LightLevelsFadeInAndOutOverASecond) {
  Character& c = Target();
  B& b = c.buffs;
  b.SetBuff(B::CHAR_BUFF_TORCH, 2);
  b.SetBuff(B::CHAR_BUFF_VISION, 0.5f);
  // Both levels climb by 1 per second, so each stands at 0.5 after half a second. Vision's time is
  // then spent and its level falls back over the next half second, while the torch has time left
  // and reaches full.
  Run(c, 0.05f, 0.5f);
  EXPECT_NEAR(b.GetTorch(), 0.5f, 1e-4f);
  EXPECT_NEAR(b.GetVision(), 0.5f, 1e-4f);
  Run(c, 0.05f, 1.0f);
  EXPECT_FLOAT_EQ(b.GetTorch(), 1);
  EXPECT_NEAR(b.GetVision(), 0, 1e-4f) << "vision ran out half a second in and faded";
  EXPECT_FLOAT_EQ(b.GetLight(), 0);
}

TEST_F(BuffsTest, TicksKeepRealTimeAtAnyFrameRateAndNeverCatchUpAStall) {
  // A long poison past its build-up: 10 per second for 20 s.
  auto poisoned = [&]() -> Character& {
    NewWorld();
    Character& c = Target();
    c.hp = 1000;
    // The third argument sets the build-up to 10 at once, well past the threshold of 3, so harm
    // starts with the first tick.
    c.buffs.SetBuff(B::CHAR_DEBUFF_POISON, 200, 10);
    return c;
  };
  float lost[2];
  const float rates[2] = {5, 120};
  for (int r = 0; r < 2; ++r) {
    Character& c = poisoned();
    // At 5 updates a second each one spans 0.2 s, or 1.6 ticks, so some updates must pay two.
    // Paying one tick per update would lose only 20 x 1.25 = 25 instead of 40.
    Run(c, 1 / rates[r], 4);
    lost[r] = 1000 - c.hp;
  }
  // The tolerance is one tick's damage, 10 x 0.125 = 1.25, since the run may end just before or
  // just after a tick.
  EXPECT_NEAR(lost[0], 40, 1.25f) << "5 updates a second";
  EXPECT_NEAR(lost[1], 40, 1.25f) << "120 updates a second";

  // A 3 s stall pays at most two ticks, and the second after it runs at the
  // normal pace rather than paying the backlog.
  Character& c = poisoned();
  Run(c, 1.0f / 60, 1);
  float hp = c.hp;
  c.buffs.Update(3);
  // Two ticks cost 2.5 health; paying the whole stall would cost 30.
  EXPECT_LE(hp - c.hp, 2 * 10 * B::TICK + 1e-3f);
  hp = c.hp;
  Run(c, 1.0f / 60, 1);
  EXPECT_NEAR(hp - c.hp, 10, 1.25f);
}

TEST_F(BuffsTest, AReflectionsInvincibilityEndsAfterASecond) {
  Character& c = Target();
  // The value passed is ignored here: a request for 0 still starts the slot at one second.
  c.buffs.SetBuff(B::CHAR_BUFF_INVINCIBLE, 0);
  EXPECT_FLOAT_EQ(c.buffs.GetInvincible(), 1);
  Run(c, 1.0f / 60, 0.9f);
  EXPECT_GT(c.buffs.GetInvincible(), 0);
  // The two runs add up to 1.05 s, so the checks stand just before and just after the one-second
  // end.
  Run(c, 1.0f / 60, 0.15f);
  EXPECT_LE(c.buffs.GetInvincible(), 0);
}

TEST_F(BuffsTest, OverloadingTheBalanceBurnsOrShocksUnlessARingTempersIt) {
  struct Case {
    const char* name;
    // The ring effects multiply. With both, a potent shift of 2 is halved and then doubled, so it
    // stays 2; the balance ring alone turns it into 1 and drops a plain shift entirely.
    int rings;  // bit 0 the balance ring, bit 1 the boost ring
    bool potent;
    float shift;
    float balanceAfterOne;  // after one shift from 0
  } cases[] = {
      {"no ring", 0, false, 2, 2},
      {"balance ring, plain shift ignored", 1, false, 2, 0},
      {"balance ring, potent shift halved", 1, true, 2, 1},
      {"boost ring doubles", 2, false, 2.5f, 5},
      {"both rings, potent keeps its size", 3, true, 2, 2},
      {"lightning side", 0, false, -2, -2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewWorld();
    world_.loot.category[LootCatalog::CATEGORY_RING].loot.clear();
    Character& h = Hero(Vector2(1000, 1000));
    if (k.rings & 1) EquipRing(h, 0, Rings::RING_MAG_BALANCE);
    if (k.rings & 2) EquipRing(h, 1, Rings::RING_MAG_BOOST);
    B& b = h.buffs;
    b.AddMagBalance(k.shift, k.potent);
    EXPECT_FLOAT_EQ(b.magBalance, k.balanceAfterOne);
    // An ignored shift can never fill the balance, and the step count below would divide by zero.
    if (k.balanceAfterOne == 0) continue;
    // Fill up to the end exactly: no overload yet.
    const int steps = static_cast<int>(std::lround(B::MAG_BALANCE_MAX / std::fabs(k.balanceAfterOne)));
    // Starts at 1 because one shift is already in. The effective shifts must divide the maximum
    // evenly, or the fill would not land on the end.
    for (int i = 1; i < steps; ++i) b.AddMagBalance(k.shift, k.potent);
    EXPECT_FLOAT_EQ(std::fabs(b.magBalance), B::MAG_BALANCE_MAX);
    EXPECT_FALSE(b.Active(B::CHAR_DEBUFF_FIRE) || b.Active(B::CHAR_DEBUFF_LIGHTNING));
    // One shift too many: the balance stays at its limit and the excess turns into a debuff worth
    // a quarter of maximum health, fire on the positive side and lightning on the negative.
    b.AddMagBalance(k.shift, k.potent);
    EXPECT_FLOAT_EQ(std::fabs(b.magBalance), B::MAG_BALANCE_MAX);
    const int hurt = k.shift > 0 ? B::CHAR_DEBUFF_FIRE : B::CHAR_DEBUFF_LIGHTNING;
    EXPECT_NEAR(b.charbuffs[static_cast<size_t>(hurt)].totalVal, 0.25f * h.stats.GetMaxHP(), 1e-3f);
  }
}

TEST_F(BuffsTest, TheBalanceSettlesBackAtHalfAPointASecond) {
  Character& c = Target();
  c.buffs.magBalance = -1;
  Run(c, 0.1f, 1);
  EXPECT_NEAR(c.buffs.magBalance, -0.5f, 1e-4f);
  // Two more seconds at half a point each could move it by 1, but only 0.5 is left, so settling
  // must stop at zero rather than cross to the other side.
  Run(c, 0.1f, 2);
  EXPECT_FLOAT_EQ(c.buffs.magBalance, 0);
}

TEST_F(BuffsTest, TheNoHealingChallengeRefusesAPlayersHealsOnly) {
  Character& h = Hero(Vector2(1000, 1000));
  Character& m = Target();
  h.GetPlayer()->challenge.category[PlayerChallenges::CATEGORY_HEALING].activeChallenge =
      ChallengeCatHealing::NO_HEALING;
  for (const int s : {B::CHAR_BUFF_SLOW_HEAL, B::CHAR_BUFF_HEAL, B::CHAR_BUFF_FAST_HEAL}) {
    h.buffs.SetBuff(s, 50);
    // The monster gets the same heal as a control: it has no player, so the challenge must not
    // touch it.
    m.buffs.SetBuff(s, 50);
    EXPECT_FALSE(h.buffs.Active(s)) << s;
    EXPECT_TRUE(m.buffs.Active(s)) << s;
  }
  h.buffs.SetBuff(B::CHAR_DEBUFF_POISON, 5);
  EXPECT_TRUE(h.buffs.Active(B::CHAR_DEBUFF_POISON));
}

TEST_F(BuffsTest, ABossLetsALostVeskGoOnceAtThreeQuarters) {
  Character& boss = Target();
  boss.boss = true;
  boss.origVec = Vector2(1000, 1000);
  Player& p = *PlayerMgr::State().player[0];
  p.active = true;
  // The lost Vesk is linked to its holder by position: the owner vector must equal the boss's
  // origVec for the boss to release it.
  auto tie = [&]() {
    p.veskOwnerVec = boss.origVec;
    p.veskTiedUp = 300;
  };
  tie();
  const float maxHP = boss.stats.GetMaxHP();
  boss.hp = 0.8f * maxHP;
  // Natural damage lasts 3 s, so the 3.5 s run spends all of it: 320 - 24 = 296, just under the
  // 300 that marks three quarters.
  boss.buffs.SetBuff(B::CHAR_DEBUFF_NATURAL, 0.06f * maxHP);
  Run(boss, 1.0f / 60, 3.5f);
  ASSERT_LT(boss.hp, 0.75f * maxHP);
  EXPECT_EQ(p.veskTiedUp, 0) << "the burst paid the Vesk back";

  // Tied to it again, further burning below three quarters lets nothing go.
  tie();
  boss.buffs.SetBuff(B::CHAR_DEBUFF_NATURAL, 0.06f * maxHP);
  Run(boss, 1.0f / 60, 3.5f);
  // Health went from 296 to 272 without crossing the mark again, so release depends on the
  // crossing, not on merely being below it.
  EXPECT_EQ(p.veskTiedUp, 300);
}

}  // namespace
}  // namespace chartest
