// Fights on the demo world, whole frames at a time: the hero on player 0 is
// played through the keyboard and mouse of the headless backend (so its keys
// go through the input profile, the virtual keys, the attack input and the
// state machine like a person's), soldiers are driven by their AI, and swings
// land through the hit particles and the hit resolution. Fixed seed; the
// hall of the keep is the arena.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameState.h"
#include "character/CharAI.h"
#include "content/LootDef.h"
#include "content/SkillTree.h"
#include "particles/BaseParticle.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"
#include "shell/Content.h"
#include "shell/GameStateManager.h"
#include "tests/character/DemoWorld.h"
#include "tests/support/Equip.h"

namespace chartest {
namespace {

// What the player holds down in one frame.
struct Input {
  bool left = false, right = false, attack = false, block = false;
  bool operator==(const Input& o) const {
    return left == o.left && right == o.right && attack == o.attack && block == o.block;
  }
};

// Counts the currency the dead drop: the currency pieces' own behaviour
// comes with the effect library, so the fights watch their spawns.
class GoldCounter : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    total += flags;
    BaseParticle::Init(p, loc, traj, size, rotation, flags, owner);
  }
  int total = 0;
};


class FightTest : public DemoWorldPlayTest {
 protected:
  void SetUp() override {
    DemoWorldPlayTest::SetUp();
    if (HasFatalFailure()) return;
    ConfigMgr::State().mouseControl = ConfigMgr::MOUSE_CONTROL_OFF;
    hero_ = Add("hero", Vector2(kHallX, kHallY), Character::FACE_RIGHT, 0, Character::TEAM_GOOD_GUYS);
    ASSERT_NE(hero_, nullptr);
    Arm(*hero_);
  }

  // The hero's sword and tower shield, held from its inventory like a
  // player's.
  void Arm(Character& c) {
    Player& p = *c.GetPlayer();
    // Trained in sword and shield: every such node of the demo tree.
    BinaryReader tree = BinaryReader::FromFile(root_ + SkillTree::PATH);
    SkillTree::Init(tree);
    for (size_t i = 0; i < SkillTree::State().nodes.size() && i < PlayerStats::MAX_TREE_UNLOCKS; ++i) {
      const int t = SkillTree::State().nodes[i].type;
      if (t == SkillNode::TYPE_SWORD_CLASS || t == SkillNode::TYPE_SHIELD_CLASS) p.stats.treeUnlocks[i] = 1;
    }
    p.stats.UpdateStats();
    equip::Equip(p, c.equipment.loadout[0][CharEquipment::LOADOUT_WEAPON], "sword");
    equip::Equip(p, c.equipment.loadout[0][CharEquipment::LOADOUT_SHIELD], "shield_tower");
    c.equipment.SetTwoHandeds();
  }

  Character* Soldier(float x, int face) {
    Character* s = Add("soldier", Vector2(x, kHallY), face, -1, Character::TEAM_BAD_GUYS);
    return s;
  }

  // One whole frame as the game runs it: the player's keyboard and mouse,
  // the game state (death screens), every character, every particle.
  void Frame(const Input& in) {
    input_->keyboard.Set(Keys::A, in.left);
    input_->keyboard.Set(Keys::D, in.right);
    input_->keyboard.Set(Keys::LeftControl, in.block);
    input_->mouse.LeftButton = in.attack ? ButtonState::Pressed : ButtonState::Released;
    // The camera follows the hero (what is on screen matters to spawning,
    // sounds and the AI).
    ScrollManager::State().scroll = hero_->loc;
    ScrollManager::UpdateCannedValues();
    GameStateManager::Update();
    CharMgr::Update(kDemoDt, kDemoDt);
    ParticleManager::UpdateParticles();
    ++frames_;
  }

  // A simple fighter: walk up to the nearest living soldier, then strike
  // with clicks a few frames apart.
  Input Fighter() const {
    Input in;
    const Character* target = nullptr;
    float best = 1e9f;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      const Character& c = CharMgr::State().character[i];
      if (!c.exists || &c == hero_ || c.hp <= 0 || c.team == hero_->team) continue;
      const float d = std::abs(c.loc.X - hero_->loc.X);
      if (d < best) best = d, target = &c;
    }
    if (!target) return in;
    const bool toRight = target->loc.X > hero_->loc.X;
    if (best > 110) {
      in.right = toRight;
      in.left = !toRight;
    } else if ((hero_->face == Character::FACE_RIGHT) != toRight) {
      in.right = toRight;  // turn to face it
      in.left = !toRight;
    } else {
      in.attack = frames_ % 12 < 2;
    }
    return in;
  }

  static bool Down(const Character* c) { return !c->exists || c->hp <= 0; }

  // A checksum of what the simulation holds: every live character's place,
  // velocity, health, stamina, animation and keyframe, and the player's
  // currency.
  uint64_t StateHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
      const auto* b = static_cast<const unsigned char*>(data);
      for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      const Character& c = CharMgr::State().character[i];
      if (!c.exists) continue;
      const float f[] = {c.loc.X, c.loc.Y, c.traj.X, c.traj.Y, c.hp, c.stamina, c.anim.frame};
      mix(&i, sizeof i);
      mix(f, sizeof f);
      mix(c.anim.animName.data(), c.anim.animName.size());
      mix(&c.anim.key, sizeof c.anim.key);
    }
    const int vesk = PlayerMgr::State().player[0]->vesk;
    mix(&vesk, sizeof vesk);
    return h;
  }

  OwnContent content_;
  Character* hero_ = nullptr;
  int frames_ = 0;
};

TEST_F(FightTest, TheHeroKillsTwoSoldiers) {
  Character* a = Soldier(kHallX + 300, Character::FACE_LEFT);
  Character* b = Soldier(kHallX + 520, Character::FACE_LEFT);
  ASSERT_TRUE(a && b);
  GoldCounter gold;
  BaseParticle* const goldBehaviour = ParticleCatalog::State().particle[ParticleCatalog::GOLD];
  ParticleCatalog::State().particle[ParticleCatalog::GOLD] = &gold;
  for (int f = 0; f < 60 * 60 && !(Down(a) && Down(b)) && hero_->hp > 0; ++f) {
    Frame(Fighter());
  }
  for (int f = 0; f < 300; ++f) Frame(Input{});  // the last one falls
  EXPECT_TRUE(Down(a)) << "soldier a: hp " << a->hp;
  EXPECT_TRUE(Down(b)) << "soldier b: hp " << b->hp;
  EXPECT_GT(hero_->hp, 0) << "the hero fell after " << frames_ << " frames";
  EXPECT_EQ(PlayerMgr::State().player[0]->kills, 2);
  EXPECT_EQ(PlayerMgr::State().player[0]->playerBeasts.playerBeast["soldier"].kills, 2) << "each kill is counted once";
  EXPECT_GT(gold.total, 0) << "the fallen drop currency";
  ParticleCatalog::State().particle[ParticleCatalog::GOLD] = goldBehaviour;
}

TEST_F(FightTest, ASoldierThatSpotsTheHeroClosesInAndAttacks) {
  Character* s = Soldier(kHallX + 380, Character::FACE_LEFT);
  ASSERT_NE(s, nullptr);
  const float start = s->loc.X;
  const float hp0 = hero_->hp;
  bool active = false, attacked = false;
  for (int f = 0; f < 60 * 20 && !(attacked && hero_->hp < hp0); ++f) {
    Frame(Input{});
    active = active || s->charAI.alertMode == CharAI::ALERT_MODE_ACTIVE;
    attacked = attacked || s->IsAttacking();
  }
  EXPECT_TRUE(active);
  EXPECT_EQ(s->charAI.targetIdx, hero_->ID);
  EXPECT_LT(s->loc.X, start - 150) << "it walked toward the hero";
  EXPECT_TRUE(attacked);
  EXPECT_LT(hero_->hp, hp0) << "a standing hero is struck";
}

TEST_F(FightTest, ASoldiersHitsKillTheHeroWhoRisesAtTheRespawnPoint) {
  Player& p = *PlayerMgr::State().player[0];
  p.respawnLoc = Vector2(kHallX - 250, kHallY);
  hero_->hp = 12;  // a blow or two from the end
  Character* s = Soldier(kHallX + 200, Character::FACE_LEFT);
  ASSERT_NE(s, nullptr);
  int f = 0;
  for (; f < 60 * 30 && hero_->hp > 0; ++f) Frame(Input{});
  ASSERT_LE(hero_->hp, 0) << "the soldier never finished the hero";
  // The dying timeline and the death screen, then the rise.
  for (f = 0; f < 60 * 20 && hero_->dyingFrame <= 0; ++f) Frame(Input{});
  for (f = 0; f < 60 * 20 && hero_->dyingFrame > 0; ++f) Frame(Input{});
  EXPECT_EQ(hero_->dyingFrame, 0) << "still dying after 20 s";
  EXPECT_EQ(p.deaths, 1);
  EXPECT_FLOAT_EQ(hero_->hp, hero_->stats.GetMaxHP());
  EXPECT_NEAR(hero_->loc.X, p.respawnLoc.X, 1);
  EXPECT_NEAR(hero_->loc.Y, p.respawnLoc.Y, 1);
  EXPECT_TRUE(hero_->exists);
}

TEST_F(FightTest, AnUnawareSoldierBehindAWallDoesNotWake) {
  // A wall of solid cells between the two, floor to ceiling of the hall.
  const int wallCol = static_cast<int>(kHallX / 64) + 4;
  for (int row = 441; row < 463; ++row) map_.GetCell(wallCol, row).col = Map::COL_FULL;
  Character* s = Soldier(kHallX + 420, Character::FACE_RIGHT);  // its back to the wall
  ASSERT_NE(s, nullptr);
  for (int f = 0; f < 60 * 10; ++f) Frame(Input{});
  EXPECT_EQ(s->charAI.alertMode, CharAI::ALERT_MODE_INACTIVE);
  EXPECT_EQ(s->charAI.targetIdx, -1);
  EXPECT_EQ(hero_->hp, hero_->stats.GetMaxHP());
}

TEST_F(FightTest, ARecordedKeySequenceReplaysToTheSameState) {
  // Record: the fighter plays against two soldiers for ten seconds.
  Soldier(kHallX + 300, Character::FACE_LEFT);
  Soldier(kHallX + 520, Character::FACE_LEFT);
  std::vector<Input> recording;
  std::vector<uint64_t> hashes;
  for (int f = 0; f < 600; ++f) {
    const Input in = Fighter();
    recording.push_back(in);
    Frame(in);
    hashes.push_back(StateHash());
  }
  ASSERT_NE(hashes.front(), hashes.back()) << "the fight changed nothing";

  // Replay twice from the same start: every frame's state matches.
  for (int run = 0; run < 2; ++run) {
    TearDown();
    SetUp();
    ASSERT_FALSE(HasFatalFailure());
    Soldier(kHallX + 300, Character::FACE_LEFT);
    Soldier(kHallX + 520, Character::FACE_LEFT);
    int compared = 0;
    for (size_t f = 0; f < recording.size(); ++f) {
      Frame(recording[f]);
      ASSERT_EQ(StateHash(), hashes[f]) << "run " << run << " frame " << f;
      ++compared;
    }
    EXPECT_EQ(compared, 600);
  }
}

}  // namespace
}  // namespace chartest
