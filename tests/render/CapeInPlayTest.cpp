// The knight's cape in play, through the game's own loader, passes and
// window on the real backend: the picture of play against the same frame
// drawn without the cape shows where the cape is. Pictures go to the
// render output folder (play_cape_run.png, play_cape_run_bare.png).
#include <string>
#include <utility>

#include "base/Loaded.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "platform/input/InputScript.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "tests/render/SandboxWorld.h"

namespace {

class CapeInPlay : public SandboxWorld {
 protected:
  CapeInPlay() : SandboxWorld("vi_cape_in_play") {}

  // One state of the world drawn twice: as it is, and with the worn
  // armour's cloth taken off (its flags cleared: no cape, the same
  // overlays).
  static std::pair<Image, Image> WithAndWithoutCape(Sandbox& game, const Character& hero) {
    LootDef& armor = Loaded::State().lootCatalog->category[LootCatalog::CATEGORY_ARMOR].loot[static_cast<size_t>(
        hero.equipment.armor.catalogIdx)];
    const int flags = armor.flags;
    auto pair = RedrawPair(game, [&armor] { armor.flags = 0; });
    armor.flags = flags;
    return pair;
  }
};

// A machine that draws once every 15 updates (the software renderer at full
// size draws less often still): the knight runs left and its cape trails
// out behind its back, as at 60 frames per second.
TEST_F(CapeInPlay, TheKnightsCapeTrailsBehindItsBackWhileItRuns) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  Player& p = *PlayerMgr::State().player[0];
  Character* hero = CharMgr::GetPlayerCharacter(&p);
  ASSERT_NE(hero, nullptr);
  ASSERT_GE(hero->equipment.armor.catalogIdx, 0);
  const LootDef* armor =
      Loaded::State().lootCatalog->GetLootDef(LootCatalog::CATEGORY_ARMOR, hero->equipment.armor.catalogIdx);
  ASSERT_NE(armor, nullptr);
  ASSERT_EQ(armor->flags, LootDef::ARMOR_FLAGS_CAPE) << "the knight's armour carries no cape";

  // Exactly 15 updates before each draw, however busy the machine (the lag
  // made up is capped at one group).
  game.updatesPerDraw = 15;
  game.MaxElapsedTime = 15 * game.TargetElapsedTime;
  game.replay = InputReplay::Install(*backend_, InputScript::Parse("0 key A down\n200 key A up\n", "run left"));
  const float startX = hero->loc.X;
  const int64_t first = game.PlayFrames();
  while (game.PlayFrames() < first + 45) game.Tick();
  ASSERT_LE(hero->loc.X, startX - 200) << "the knight did not run";
  ASSERT_EQ(hero->face, Character::FACE_LEFT);

  const auto [with, without] = WithAndWithoutCape(game, *hero);
  Shot("play_cape_run.png", with);
  Shot("play_cape_run_bare.png", without);
  // Behind its back (right of the body's middle), from the shoulders to
  // the knees.
  const Vector2 feet = ScrollManager::GetScreenLoc(hero->loc, 0);
  const float s = ScrollManager::GetSize(0);
  const int x0 = static_cast<int>(feet.X + 12 * s), x1 = static_cast<int>(feet.X + 90 * s);
  const int y0 = static_cast<int>(feet.Y - 110 * s), y1 = static_cast<int>(feet.Y - 10 * s);
  const int area = (x1 - x0) * (y1 - y0);
  EXPECT_GT(Changed(with, without, x0, y0, x1, y1), area / 10) << "no cape behind the runner in x " << x0 << ".." << x1;
  // And no farther: a cape of five 15 px segments does not reach 130 px
  // behind the body (a streak left where the body was a draw ago would).
  const int far0 = static_cast<int>(feet.X + 130 * s), far1 = static_cast<int>(feet.X + 300 * s);
  const int farY0 = static_cast<int>(feet.Y - 160 * s);
  EXPECT_LT(Changed(with, without, far0, farY0, far1, y1), (far1 - far0) * (y1 - farY0) / 50)
      << "the cape streaks out behind the runner";
  // The script lets go of the key before the next test.
  while (game.PlayFrames() <= 200) game.Tick();
}

// At rest the cape hangs from the shoulders behind the back: standing, and
// while the knight lights its torch, it shows behind the torso and below
// it, behind the legs (not hidden behind a torso as wide as the cape).
TEST_F(CapeInPlay, TheKnightsCapeShowsBehindItsBackAtRest) {
  Sandbox game;
  // The script counts frames from the first of play: R lights the torch at
  // 100. A scripted game starts play from one random seed, so the cape
  // hangs the same way in every run.
  game.replay = InputReplay::Install(*backend_, InputScript::Parse("100 key R down\n230 key R up\n", "torch"));
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  Character* hero = CharMgr::GetPlayerCharacter(PlayerMgr::State().player[0]);
  ASSERT_NE(hero, nullptr);
  game.updatesPerDraw = 1;
  game.MaxElapsedTime = game.TargetElapsedTime;
  const struct {
    const char* name;
    int64_t frame;
    const char* anim;
  } kCases[] = {{"play_cape_stand", 90, "idle"}, {"play_cape_torch", 160, "torch"}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.name);
    while (game.PlayFrames() < k.frame) game.Tick();
    ASSERT_EQ(hero->anim.animName, k.anim);
    ASSERT_EQ(hero->face, Character::FACE_LEFT);
    const auto [with, without] = WithAndWithoutCape(game, *hero);
    Shot((std::string(k.name) + ".png").c_str(), with);
    Shot((std::string(k.name) + "_bare.png").c_str(), without);
    // Behind the legs (right of them for a knight facing left), from the
    // hips down to the shins; the cape's brown stands little apart from the
    // misty wall behind it.
    const Vector2 feet = ScrollManager::GetScreenLoc(hero->loc, 0);
    const float s = ScrollManager::GetSize(0);
    const int x0 = static_cast<int>(feet.X + 13 * s), x1 = static_cast<int>(feet.X + 20 * s);
    const int y0 = static_cast<int>(feet.Y - 60 * s), y1 = static_cast<int>(feet.Y - 25 * s);
    EXPECT_GT(Changed(with, without, x0, y0, x1, y1, 30), (x1 - x0) * (y1 - y0) / 2)
        << "no cape behind the legs in x " << x0 << ".." << x1;
  }
  while (game.PlayFrames() <= 240) game.Tick();
}

}  // namespace
