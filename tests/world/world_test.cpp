// The world value: each of its members, dirtied through the game's own
// calls, goes back to what a freshly made world holds when the world is
// reset; and two worlds side by side share nothing: what one game does, or
// a reset of one, never shows in the other. (The dialog's member is empty:
// a conversation lives with its player.)
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "character/CharTorch.h"
#include "character/cloth/CharCloth.h"
#include "character/draw/CharEffects.h"
#include "hud/HUD.h"
#include "map/MapMgr.h"
#include "map/PickupMgr.h"
#include "map/TriggerMgr.h"
#include "menu/Credits.h"
#include "online/WorldValuesMgr.h"
#include "particles/HitManager.h"
#include "particles/ParticleManager.h"
#include "player/EndGameMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/PlayerMgr.h"
#include "tests/support/AllocCounter.h"
#include "world/World.h"

namespace {

struct Member {
  std::string name;
  // Changes the member of the current world as play would.
  std::function<void()> dirty;
  // Whether the member holds the same in both worlds.
  std::function<bool(const World&, const World&)> same;
};

// The character pool and the particle lists hold their slots behind pointers,
// so they compare by what play changes in them.
bool SameCharacters(const CharacterWorld& a, const CharacterWorld& b) {
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character &x = a.pool.character[i], &y = b.pool.character[i];
    if (x.exists != y.exists || x.loc != y.loc || x.hp != y.hp || x.playerIdx != y.playerIdx) return false;
  }
  return a.pool.maxChars == b.pool.maxChars && a.pool.areEnemies == b.pool.areEnemies &&
         a.pool.serials == b.pool.serials && a.effects == b.effects && a.gibs == b.gibs;
}

bool SameParticles(const ParticleWorld& a, const ParticleWorld& b) {
  for (int l = 0; l < ParticleManager::TOTAL_LISTS; ++l) {
    const ParticleList &x = a.particles.particleList[l], &y = b.particles.particleList[l];
    if (x.totalParticles != y.totalParticles) return false;
    for (size_t i = 0; i < x.particle.size(); ++i)
      if (x.particle[i].exists != y.particle[i].exists) return false;
  }
  return a.particles.indoors == b.particles.indoors && a.hits == b.hits;
}

std::vector<Member> Members() {
  return {
      {"characters",
       [] {
         Character& c = CharMgr::State().character[5];
         c.exists = true;
         c.playerIdx = 1;
         c.loc = Vector2(300, 200);
         c.hp = 40;
         CharMgr::State().maxChars = 6;
         CharMgr::State().areEnemies = true;
         CharEffects::State().dyingBossMode = true;
       },
       [](const World& a, const World& b) { return SameCharacters(a.characters, b.characters); }},
      {"map",
       [] {
         TriggerMgr::State().arenaCount = 2;
         TriggerMgr::State().arena[1].active = true;
         PickupMgr::State().pickup[3].exists = true;
         MapMgr::State().lightningFrame = 5;
       },
       [](const World& a, const World& b) { return a.map == b.map; }},
      {"shrines",
       [] {
         Ivrenhold& s = MapMgr::Shrines().ivrenholds[2].emplace();
         s.ID = 2;
         s.creed = 3;
         ASSERT_GE(s.AddMerchant(Ivrenhold::MERCHANT_BLACKSMITH), 0);
         s.desecrationFrame = 1;
       },
       [](const World& a, const World& b) { return a.map.shrines == b.map.shrines; }},
      {"particles",
       [] {
         ParticleList& l = ParticleManager::State().particleList[ParticleManager::FORE_NORMAL];
         l.particle[2].exists = true;
         l.totalParticles = 3;
         ParticleManager::State().indoors = true;
         HitManager::State().hVal[1] = 12;
       },
       [](const World& a, const World& b) { return SameParticles(a.particles, b.particles); }},
      {"players",
       [] {
         PlayerMgr::State().acceptPadDown[1] = true;
         EndGameMgr::State().goodEndGame = true;
         EndGameMgr::State().escapeVec.push_back(Vector2(1, 2));
       },
       [](const World& a, const World& b) { return a.players == b.players; }},
      {"hud", [] { HUD::AddModalDialog(0, u"Saved", u"The game is saved."); },
       [](const World& a, const World& b) { return a.hud == b.hud; }},
      {"menu",
       [] {
         Credits::State().running = true;
         Credits::State().frame = 8;
       },
       [](const World& a, const World& b) { return a.menu == b.menu; }},
      {"audio",
       [] {
         Sound::State().spres[3].wait = 2;
         Sound::State().cueBank[0].loc = Vector2(300, 0);
       },
       [](const World& a, const World& b) { return a.audio == b.audio; }},
      {"online", [] { WorldValuesMgr::State().worldValue[WorldValuesMgr::CANDLE_COUNT].value = 3; },
       [](const World& a, const World& b) { return a.online == b.online; }},
      {"game",
       [] {
         GameState::Expunge();
         GameState::FlashingEnd();
         GameState::State().pvpMode = true;
         GameState::State().obliteratedStr = {"alas"};
         GameState::State().playthroughCount = 2;
       },
       [](const World& a, const World& b) { return a.game == b.game; }},
  };
}

TEST(WorldTest, EachMemberDirtiedAndResetEqualsAFreshOne) {
  const auto fresh = std::make_unique<World>();
  for (const Member& m : Members()) {
    SCOPED_TRACE(m.name);
    OwnWorld own;
    ASSERT_TRUE(m.same(own.Get(), *fresh)) << "a new world does not start fresh";
    m.dirty();
    ASSERT_FALSE(m.same(own.Get(), *fresh)) << "dirtying changed nothing, so the reset is not tested";
    World::Reset();
    EXPECT_TRUE(m.same(own.Get(), *fresh));
  }
}

// The pool's slots are made once: a reset (a new game, a load) makes each
// fresh where it stands, as a new slot (no torch or cape of the last game),
// and allocates none of them again.
TEST(WorldTest, AResetMakesTheCharacterSlotsFreshWhereTheyStand) {
  OwnWorld own;
  Character& c = CharMgr::State().character[3];
  c.exists = true;
  c.hp = 40;
  c.update.slowTime = 2;
  c.anim.animName = "attack";
  c.draw.charTorch = std::make_unique<CharTorch>(&c);
  c.draw.charTorch->Set(Vector2(300, 200));
  c.draw.charCloth[0] = std::make_unique<CharCloth>(&c, 0);
  int64_t made = 0;
  {
    AllocScope scope;
    World::Reset();
    made = scope.Count();
  }
  Character& after = CharMgr::State().character[3];
  EXPECT_EQ(&after, &c) << "the slots were made again";
  EXPECT_FALSE(after.exists);
  EXPECT_EQ(after.hp, 0);
  EXPECT_EQ(after.update.slowTime, 0) << "the slot's character is not fresh";
  EXPECT_EQ(after.anim.animName, "");
  // A lit torch kept would burn on in the next game, its trail skipping the
  // random draws a new one makes.
  EXPECT_EQ(after.draw.charTorch, nullptr) << "the last game's torch is still there";
  EXPECT_EQ(after.draw.charCloth[0], nullptr) << "the last game's cape is still there";
  EXPECT_EQ(after.ID, 3);
  EXPECT_EQ(after.draw.c, &after);
  // Making the slots again costs an allocation each at least (each
  // character's animation name is given room); the rest of the world costs
  // fewer.
  EXPECT_LT(made, CharMgr::MAX_CHARS) << "the reset allocated once per character slot or more";
  AllocScope named;
  after.anim.animName = "attack_combo_finisher_long";
  EXPECT_EQ(named.Count(), 0) << "the fresh slot's animation name has less room than a new slot's";
}

TEST(WorldTest, TwoWorldsSideBySideShareNothing) {
  const auto fresh = std::make_unique<World>();
  OwnWorld first;
  for (const Member& m : Members()) m.dirty();
  {
    OwnWorld second;
    for (const Member& m : Members()) {
      SCOPED_TRACE(m.name);
      EXPECT_TRUE(m.same(second.Get(), *fresh)) << "the second world starts with the first one's state";
      m.dirty();
    }
    World::Reset();
    for (const Member& m : Members()) {
      SCOPED_TRACE(m.name);
      EXPECT_TRUE(m.same(second.Get(), *fresh));
      EXPECT_FALSE(m.same(first.Get(), *fresh)) << "resetting the second world reset the first";
    }
  }
  EXPECT_EQ(&World::Current(), &first.Get()) << "dropping the second world did not give the first back";
}

}  // namespace
