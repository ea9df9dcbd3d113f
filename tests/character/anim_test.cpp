// Animation playback: one keyframe end per update, keyframe 0's script,
// setanim and gotoframe landings, the chain table, the dying hold, rates,
// name resolution, gore and the time until an attack.
#include "character/CharAnimNames.h"
#include "content/Triggers.h"
#include "player/PlayerMgr.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

// Checks how a character's animation is stepped, chosen and read. Typically a test writes short
// animations into a shared character definition, spawns a character, starts one with SetAnimation
// and advances it with Update, then compares the keyframe, the ticks spent in it, the resolved
// name and what the scripts changed. The animations must be in the definition before SetAnimation
// asks for them, because a resolved name the definition lacks leaves the current animation
// playing. Script effects are read through the gotos, which hold -1 once cleared. Name resolution
// is also tested without a character, as a table of equipment states.
constexpr float kTick = 1.0f / 30.0f;

// Gives the tests animations of known length, so that expected keyframes can be counted by hand.
// Definition 0 belongs to the hero and definition 1 to the soldier. In a Key the first number is
// the length in ticks, the second the pose, and the strings are script commands.
class AnimTest : public CharTest {
 protected:
  // Replaces (or adds) animation `name` of definition `def`.
  void SetAnim(int def, const std::string& name, std::initializer_list<Key> keys) {
    CharDef& d = CharDefMgr::State().charDefList[static_cast<size_t>(def)];
    int slot = -1;
    // The search by name comes first, so replacing an animation reuses its slot and leaves no
    // second entry of that name. Both loops stop once slot is set, so the search for an empty slot
    // runs only for a new name, which therefore needs one free.
    for (int i = 0; i < CharDef::ANIM_MAX && slot < 0; ++i)
      if (d.animation[static_cast<size_t>(i)] && d.animation[static_cast<size_t>(i)]->name == name) slot = i;
    for (int i = 0; i < CharDef::ANIM_MAX && slot < 0; ++i)
      if (!d.animation[static_cast<size_t>(i)]) slot = i;
    AddAnim(d, slot, name, keys);
  }
  // An AI soldier (plays at 30 ticks per second).
  Character& Soldier() { return Spawn("soldier", Vector2(500, 500)); }
  static void Ticks(Character& c, int n) {
    // Each step is 0.1 % longer than a tick, so float rounding cannot leave a keyframe just short
    // of its end. The excess is carried along, which stays harmless for small n: ten steps add
    // only 0.01 tick.
    for (int i = 0; i < n; ++i) c.anim.Update(kTick * 1.001f, false);
  }
};

TEST_F(AnimTest, ALongFrameEndsOneKeyframeAndCarriesTheRest) {
  SetAnim(1, "steps", {{1}, {1}, {1}, {1}, {1}});
  Character& c = Soldier();
  c.anim.SetAnimation("steps");
  // 0.1 s at 30 ticks per second is 3 ticks. Ending keyframe 0 uses one of them, and the other 2
  // stay in frame, although they would be enough to end two more keyframes.
  c.anim.Update(0.1f, false);  // three ticks of one-tick keyframes
  EXPECT_EQ(c.anim.key, 1);
  EXPECT_NEAR(c.anim.frame, 2.0f, 1e-4f);
  c.anim.Update(0.0f, false);  // the carried ticks end the next keyframe
  EXPECT_EQ(c.anim.key, 2);
  EXPECT_NEAR(c.anim.frame, 1.0f, 1e-4f);
}

TEST_F(AnimTest, KeyframeZerosScriptRunsAtTheStartAndOnlyAPlayersRunLoopRepeatsIt) {
  // Both definitions get the same scripts, so a difference between the cases can come only from
  // who controls the character and which animation plays.
  for (int def : {0, 1}) {
    SetAnim(def, "run", {{1, 0, {"setatkgoto 9"}}, {1}});
    SetAnim(def, "idle", {{1, 0, {"setatkgoto 9"}}, {1}});
  }
  struct Case {
    const char* what;
    const char* kind;
    int player;
    const char* anim;
    bool repeats;
  } cases[] = {
      {"player run loop", "hero", 0, "run", true},
      {"player idle", "hero", 0, "idle", false},
      {"AI hero running", "hero", -1, "run", false},
      {"monster running", "soldier", -1, "run", false},
  };
  for (const Case& k : cases) {
    Character& c = Spawn(k.kind, Vector2(500, 500), k.player);
    c.state = Character::STATE_GROUND;
    c.anim.SetAnimation(k.anim, true, true);
    ASSERT_EQ(c.anim.animName, k.anim) << k.what;
    EXPECT_EQ(c.script.gotos[CharScript::GOTOKEY_ATTACK], 9) << k.what << ": at the start";
    // Wipes the 9 left by the start, so that a 9 found after the loop proves a second run of the
    // script.
    c.script.ClearGotos();
    // Through keyframe 1 and the loop back into keyframe 0, then past its
    // end.
    for (int i = 0; i < 3; ++i) c.anim.Update(kTick * 1.01f, false);
    EXPECT_EQ(c.script.gotos[CharScript::GOTOKEY_ATTACK], k.repeats ? 9 : -1) << k.what;
    // Frees the character and unlinks the player from it, so the next case does not start with the
    // previous one still in play.
    c.exists = false;
    if (k.player > -1) PlayerMgr::State().player[k.player]->charIdx = -1;
  }
}

TEST_F(AnimTest, SetanimInAStartingScriptPlaysTheNewKeyframeZeroOnce) {
  SetAnim(1, "a", {{1, 0, {"setanim b"}}});
  SetAnim(1, "b", {{2, 0, {"setatkgoto 4"}}, {2}, {2}});
  SetAnim(1, "c", {{1}, {1, 0, {"setanim b"}}});
  Character& c = Soldier();
  // Keyframe 0 of "a" switches to "b" while SetAnimation is still running, so "b" and its goto of
  // 4 must be in place before any Update.
  c.anim.SetAnimation("a");
  EXPECT_EQ(c.anim.animName, "b");
  EXPECT_EQ(c.anim.key, 0);
  EXPECT_EQ(c.script.gotos[CharScript::GOTOKEY_ATTACK], 4);
  // Keyframe 0 lasts two ticks and is followed by keyframe 1, not by a
  // second play of keyframe 0.
  std::vector<int> keys;
  // With 2-tick keyframes the first step reaches about 1 tick and stays on 0, the second passes 2
  // and moves to 1, the fourth moves to 2. Playing keyframe 0 twice would give 0, 0 at the start.
  for (int i = 0; i < 5; ++i) {
    c.anim.Update(kTick * 1.001f, false);
    keys.push_back(c.anim.key);
  }
  EXPECT_EQ(keys, (std::vector<int>{0, 1, 1, 2, 2}));

  // From a keyframe-end script the new animation's keyframe 0 plays next.
  c.anim.SetAnimation("c");
  // The first tick ends keyframe 0 of "c", the second ends keyframe 1 and runs its setanim. The
  // two single ticks below then show that keyframe 0 of "b" gets its full 2 ticks.
  Ticks(c, 2);
  EXPECT_EQ(c.anim.animName, "b");
  EXPECT_EQ(c.anim.key, 0);
  Ticks(c, 1);
  EXPECT_EQ(c.anim.key, 0);
  Ticks(c, 1);
  EXPECT_EQ(c.anim.key, 1);
}

TEST_F(AnimTest, KeyIndicesNeverGoBelowMinusOne) {
  SetAnim(1, "steps", {{1}, {1}, {1}});
  Character& c = Soldier();
  c.anim.SetAnimation("steps");
  struct Case {
    // Targets are clamped to the range -1 to 255 and not to the animation's length: 999 gives 255
    // although "steps" has three keyframes. GetKey must still return a keyframe for such an index.
    int target, key;
  } cases[] = {{-7, -1}, {-1, -1}, {2, 2}, {999, 255}};
  for (const Case& k : cases) {
    c.anim.Gotoframe(k.target);
    EXPECT_EQ(c.anim.key, k.key) << k.target;
    ASSERT_NE(c.anim.GetKey(), nullptr);
  }
  // A script jump to a negative keyframe from a keyframe end lands on 0.
  SetAnim(1, "jumpback", {{1}, {1, 0, {"gotoframe -7"}}, {1}});
  c.anim.SetAnimation("jumpback");
  // The second tick ends keyframe 1 and runs the jump. Without it the animation would go on to
  // keyframe 2, so a 0 here can only come from the jump.
  Ticks(c, 2);
  EXPECT_EQ(c.anim.key, 0);
  EXPECT_EQ(c.anim.animName, "jumpback");
}

TEST_F(AnimTest, EndOfAnimationChainTable) {
  const char* names[] = {"runstart", "run", "walkstart", "walk", "walkend", "runend", "wake", "walkrun",
                         "runwalk", "jmid", "jfall", "slidedstart", "slided", "ladderup", "land", "idle",
                         "backupstart", "backup", "backupend"};
  // One-tick animations reach their end in a single step. They all carry the same script, so a
  // goto of 3 after the change shows that the successor's keyframe 0 script ran on entry.
  for (const char* n : names) SetAnim(0, n, {{1, 0, {"setatkgoto 3"}}});
  struct Case {
    const char* from;
    const char* to;
    bool startingScript;
  } cases[] = {
      {"runstart", "run", false},   {"walkstart", "walk", false}, {"walkend", "idle", true},
      {"runend", "idle", true},     {"wake", "idle", true},       {"backupend", "idle", true},
      {"walkrun", "run", true},     {"runwalk", "walk", true},    {"backupstart", "backup", true},
      {"jmid", "jfall", true},      {"slidedstart", "slided", true}, {"ladderup", "ladderup", false},
      {"land", "land", false},
  };
  Character& c = Spawn("hero", Vector2(500, 500));  // NPC-type body under the AI
  // The ground state matters for the rows that end in "idle", because a character in the air can
  // get "fly" instead.
  c.state = Character::STATE_GROUND;
  for (const Case& k : cases) {
    c.anim.SetAnimation(k.from, true, true);
    ASSERT_EQ(c.anim.animName, k.from);
    // Starting k.from has already run its own script, so its 3 has to go before the step that is
    // being measured.
    c.script.ClearGotos();
    Ticks(c, 1);
    EXPECT_EQ(c.anim.animName, k.to) << k.from;
    EXPECT_EQ(c.anim.key, 0) << k.from;
    EXPECT_EQ(c.script.gotos[CharScript::GOTOKEY_LOWER], k.startingScript ? 3 : -1) << k.from;
  }
}

TEST_F(AnimTest, ADyingCharacterHoldsItsLastPose) {
  SetAnim(1, "die", {{1}, {1}, {1}});
  Character& c = Soldier();
  c.anim.SetAnimation("die");
  c.dyingFrame = 1;
  // Ten ticks are far more than the three that "die" lasts, so a looping animation would have
  // wrapped several times.
  Ticks(c, 10);
  EXPECT_EQ(c.anim.key, 2);
  EXPECT_EQ(c.anim.animName, "die");
  c.dyingFrame = 0;
  Ticks(c, 1);
  EXPECT_EQ(c.anim.key, 0) << "alive, it loops";
}

TEST_F(AnimTest, RatesByLoadStaminaAndState) {
  // At 100 ticks the keyframe cannot end within one 0.1 s update, so frame holds all the ticks
  // gained and dividing by 0.1 gives the rate: 4 ticks mean 40 per second. "orun" is needed
  // because an overloaded hero's "run" resolves to it.
  SetAnim(0, "run", {{100}});
  SetAnim(0, "ladderup", {{100}});
  SetAnim(0, "land", {{100}});
  SetAnim(0, "orun", {{100}});
  SetAnim(1, "run", {{100}});
  struct Case {
    const char* what;
    bool player;
    const char* anim;
    float stamina;
    bool heavy;
    float rate;
  } cases[] = {
      {"unladen player running", true, "run", 10, false, 40},
      {"player running out of breath", true, "run", -1, false, 24},
      {"overloaded player running (load capped at 1)", true, "run", 10, true, 20},
      {"player climbing", true, "ladderup", 10, false, 50},
      {"overloaded player climbing", true, "ladderup", 10, true, 15},
      {"player landing out of breath", true, "land", -1, false, 7.5f},
      {"monster running", false, "run", -1, false, 30},
  };
  for (const Case& k : cases) {
    Character& c = k.player ? Hero(Vector2(500, 500)) : Soldier();
    c.stamina = k.stamina;
    if (k.heavy) c.equipment.armor = {0, LootCatalog::CATEGORY_ARMOR, -1};
    // The load must be set before this call, since it decides which name is resolved.
    c.anim.SetAnimation(k.anim, true, false);
    c.anim.Update(0.1f, false);
    EXPECT_NEAR(c.anim.frame / 0.1f, k.rate, 0.01f) << k.what;
    c.equipment.armor.Reset();
    c.exists = false;
    PlayerMgr::State().player[0]->charIdx = -1;
  }
}

// --- names --------------------------------------------------------------------------

TEST(AnimNamesTest, ResolutionTable) {
  using S = CharAnimNames::EquippedState;
  using L = LootDef;
  auto st = [](int weapon, bool two, bool used, int weight = 0, bool shrine = false, bool sits = false) {
    S s;
    s.weaponType = weapon;
    s.twoHanded = two;
    s.offHandUsed = used;
    s.weightClass = weight;
    s.shrineWorker = shrine;
    s.shrineSits = sits;
    return s;
  };
  // The rows also fix which rule wins. At weight class 4 a two-handed sword's "run" becomes "orun"
  // and not "nrun", and a shrine worker's "attack" stays plain instead of becoming "dattack". An
  // unknown weapon type such as 99 leaves the name as it is.
  struct Case {
    S s;
    const char* in;
    const char* out;
  } cases[] = {
      // Two hands.
      {st(L::WEAP_TYPE_SWORD, true, false), "attack", "dattack"},
      {st(L::WEAP_TYPE_SWORD, true, false), "run", "nrun"},
      {st(L::WEAP_TYPE_SWORD, true, false), "blockadv", "nblockadv"},
      {st(L::WEAP_TYPE_SWORD, true, false), "parry", "nparry"},
      {st(L::WEAP_TYPE_SWORD, true, false), "stagger", "stagger"},
      {st(L::WEAP_TYPE_DAGGER, true, false), "execute", "gexecute"},
      {st(L::WEAP_TYPE_GREATSWORD, true, false), "runstart", "drrunstart"},
      {st(L::WEAP_TYPE_GREATSWORD, true, false), "block", "dblock"},
      {st(L::WEAP_TYPE_HALBERD, true, false), "stagger", "hstagger"},
      {st(L::WEAP_TYPE_SPEAR, true, false), "fly", "hfly"},
      {st(L::WEAP_TYPE_POLEAXE, true, false), "strong", "hpdstrong"},
      {st(L::WEAP_TYPE_GUNBLADE, true, false), "attack", "dlattack"},
      {st(L::WEAP_TYPE_GUNBLADE, true, true), "attack", "dfattack"},
      {st(L::WEAP_TYPE_GUNBLADE, true, true), "fstrong", "fdfstrong"},
      {st(L::WEAP_TYPE_GUNBLADE, true, false), "idle", "fidle"},
      // One hand: the block family by the off hand.
      {st(L::WEAP_TYPE_SWORD, false, false), "attack", "attack"},
      {st(L::WEAP_TYPE_SWORD, false, false), "blockin", "dblockin"},
      {st(L::WEAP_TYPE_SWORD, false, true), "blockin", "blockin"},
      {st(L::WEAP_TYPE_HALBERD, false, false), "parry", "hparry"},
      {st(L::WEAP_TYPE_HALBERD, false, true), "parry", "parry"},
      {st(L::WEAP_TYPE_GREATAXE, false, true), "blockabs", "rblockabs"},
      {st(L::WEAP_TYPE_GREATAXE, false, false), "blockabs", "hblockabs"},
      {st(L::WEAP_TYPE_GREATAXE, false, false), "run", "rrun"},
      {st(L::WEAP_TYPE_WHIPSWORD, false, true), "strong", "swhip"},
      {st(L::WEAP_TYPE_GUNBLADE, false, false), "attack", "attack"},
      // Either grip.
      {st(L::WEAP_TYPE_STAFF, false, true), "strong", "sattack"},
      {st(L::WEAP_TYPE_BOW, true, false), "fstrong", "fbatk"},
      {st(L::WEAP_TYPE_BOW, true, false), "idle", "bidle"},
      {st(L::WEAP_TYPE_CROSSBOW, true, false), "attack", "attack"},
      // Bare hands, load, shrine work.
      {st(-1, false, false), "attack", "punch"},
      {st(-1, false, false), "fstrong", "fpunch"},
      {st(L::WEAP_TYPE_SWORD, true, false, 4), "run", "orun"},
      {st(L::WEAP_TYPE_SWORD, true, false, 4), "roll", "idle"},
      {st(L::WEAP_TYPE_SWORD, true, false, 0), "roll", "lroll"},
      {st(L::WEAP_TYPE_SWORD, true, false, 1), "roll", "roll"},
      {st(L::WEAP_TYPE_SWORD, true, false, 2), "roll", "mroll"},
      {st(L::WEAP_TYPE_SWORD, true, false, 3), "roll", "froll"},
      {st(L::WEAP_TYPE_SWORD, true, false, 0, true), "idle", "uidle"},
      {st(L::WEAP_TYPE_SWORD, true, false, 0, true, true), "idle", "sit"},
      {st(L::WEAP_TYPE_SWORD, true, false, 0, true), "runend", "urunend"},
      {st(L::WEAP_TYPE_SWORD, true, false, 0, true), "attack", "attack"},  // no weapon variant
      {st(L::WEAP_TYPE_SWORD, true, false), "jump", "djump"},
      {st(99, true, false), "attack", "attack"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(CharAnimNames::ResolveEquipped(k.in, k.s), k.out)
        << k.in << " weapon " << k.s.weaponType << (k.s.twoHanded ? " two" : " one") << " hand"
        << (k.s.offHandUsed ? ", off hand used" : "") << ", load " << k.s.weightClass;
  }
  bool talk = false;
  CharAnimNames::ResolveEquipped("attack", st(L::WEAP_TYPE_STAFF, true, false), &talk);
  EXPECT_TRUE(talk);
  // talk is still true from the staff, so this call has to write false and not merely leave the
  // flag alone.
  CharAnimNames::ResolveEquipped("attack", st(L::WEAP_TYPE_SWORD, true, false), &talk);
  EXPECT_FALSE(talk);
}

TEST_F(AnimTest, SetAnimationResolvesForTheCharacter) {
  Character& hero = Hero(Vector2(500, 500));
  // An unladen player rolls light; overloaded, asking to roll stands still.
  hero.anim.SetAnimation("roll");
  EXPECT_EQ(hero.anim.animName, "lroll");
  hero.equipment.armor = {0, LootCatalog::CATEGORY_ARMOR, -1};
  hero.anim.SetAnimation("roll");
  EXPECT_EQ(hero.anim.animName, "idle");
  hero.equipment.armor.Reset();

  // A sword held with both hands: "run" is "nrun"; the body lacks
  // "nstagger"-like names, so the current animation keeps playing.
  hero.equipment.loadout[0][0] = {LootDef::WEAP_TYPE_SWORD, LootCatalog::CATEGORY_WEAPON, -1};
  hero.equipment.SetTwoHandeds();
  hero.anim.SetAnimation("run");
  EXPECT_EQ(hero.anim.animName, "nrun");
  hero.equipment.loadout[0][0] = {LootDef::WEAP_TYPE_HALBERD, LootCatalog::CATEGORY_WEAPON, -1};
  hero.anim.SetAnimation("stagger");  // "hstagger" is not in the definition
  EXPECT_EQ(hero.anim.animName, "nrun");

  // Airborne at the end of a roll, "idle" becomes "fly".
  hero.equipment.loadout[0][0].Reset();
  hero.anim.SetAnimation("roll");
  ASSERT_EQ(hero.anim.animName, "lroll");
  // The state changes only after the roll has begun, so the request for "idle" arrives with a roll
  // playing and no ground below.
  hero.state = Character::STATE_AIR;
  hero.anim.SetAnimation("idle");
  EXPECT_EQ(hero.anim.animName, "fly");

  // A monster maps the generic names to its own.
  Character& s = Soldier();
  s.anim.SetAnimation("attack");
  EXPECT_EQ(s.anim.animName, "slash");
}

TEST_F(AnimTest, SetAnimationOfThePlayingNameKeepsThePlaceButResetsTheBuffer) {
  SetAnim(1, "steps", {{4}, {4}});
  Character& c = Soldier();
  c.anim.SetAnimation("steps");
  // Five ticks end the 4-tick keyframe 0 and leave about 1 tick in keyframe 1, a place that
  // differs from a fresh start in both key and frame.
  Ticks(c, 5);
  const int key = c.anim.key;
  const float frame = c.anim.frame;
  c.script.gotos[CharScript::GOTOKEY_ATTACK] = 1;
  c.keys.pendingKey = CharKeys::PENDING_KEY_ROLL;
  c.script.chargeMode = CharScript::CHARGE_ATK;
  c.anim.SetAnimation("steps");
  EXPECT_EQ(c.anim.key, key);
  EXPECT_EQ(c.anim.frame, frame);
  EXPECT_EQ(c.script.gotos[CharScript::GOTOKEY_ATTACK], -1);
  EXPECT_EQ(c.keys.pendingKey, CharKeys::PENDING_KEY_NONE);
  EXPECT_EQ(c.script.chargeMode, CharScript::CHARGE_NONE);
  // With both flags set, the same name starts over from keyframe 0.
  c.anim.SetAnimation("steps", true, true);
  EXPECT_EQ(c.anim.key, 0);
  EXPECT_EQ(c.anim.frame, 0);
}

TEST_F(AnimTest, GoreAtFiveAndFiftyPercentOfDying) {
  SetAnim(1, "die", {{10}, {10}});
  Character& c = Soldier();
  c.anim.SetAnimation("die");
  c.anim.frame = 1;  // 5 % of 20 ticks
  EXPECT_EQ(c.anim.GetGore(), -1);
  // Key and frame are set by hand to pick an exact point: the 10 ticks of keyframe 0 out of 20 are
  // 50 %.
  c.anim.key = 1;
  c.anim.frame = 0;  // 50 %
  EXPECT_FLOAT_EQ(c.anim.GetGore(), 4.5f);
  Area(0, 0, 99, 99, Map::LAYER_SHIP_IN);
  EXPECT_EQ(c.anim.GetGore(), -1) << "never aboard the ship";
  // Takes the ship layer away again, so that the last -1 is due to "idle" and not to the ship.
  Area(0, 0, 99, 99, 0);
  c.anim.SetAnimation("idle");
  EXPECT_EQ(c.anim.GetGore(), -1);
}

TEST_F(AnimTest, TimeUntilTheNextStrike) {
  // Pose 1 carries a sword slash.
  AddPose(CharDefMgr::State().charDefList[1], 1, Triggers::TRIGGER_SLASH_SWORD);
  // From tick 1 of keyframe 0 there are 3 ticks left, then 3 for keyframe 1 and 5 for the striking
  // one, 11 in all. The strike thus counts at the end of its keyframe, and the 2 ticks after it
  // add nothing.
  SetAnim(1, "swing", {{4}, {3}, {5, 1}, {2}});
  SetAnim(1, "feint", {{4}, {3, 0, {"gotoframe 0"}}, {5, 1}});
  // No keyframe here uses pose 1, so the search finds no strike and the answer is -1.
  SetAnim(1, "wait", {{4}, {3}});
  Character& c = Soldier();
  c.anim.SetAnimation("swing");
  c.anim.frame = 1;
  EXPECT_FLOAT_EQ(c.anim.GetTimeTilAttack(), 3 + 3 + 5);
  c.anim.SetAnimation("feint");
  EXPECT_EQ(c.anim.GetTimeTilAttack(), -1) << "the next keyframe jumps";
  c.anim.SetAnimation("wait");
  EXPECT_EQ(c.anim.GetTimeTilAttack(), -1);
}

}  // namespace
}  // namespace chartest
