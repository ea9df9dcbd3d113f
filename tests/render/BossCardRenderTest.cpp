// The boss introduction card and the credits roll as the game draws them,
// through the real backend: the sandbox walks the hero into the demo
// arena, where the knight's card holds the world, and then switches to the
// credits. The pictures are written to the render output folder as
// boss_card.png, boss_card_return.png and credits_roll.png for anyone to
// look at.
#include <string>

#include "base/GameState.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/TriggerMgr.h"
#include "menu/BossToast.h"
#include "menu/Credits.h"
#include "platform/content/Image.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "tests/render/SandboxWorld.h"

namespace {

class BossCardRender : public SandboxWorld {
 protected:
  BossCardRender() : SandboxWorld("vi_boss_card_render") {}
  // Mean brightness of the whole picture (0..765).
  static int Mean(const Image& img) { return Brightness(img, 0, 0, img.width, img.height); }
  // The sum over the picture of each pixel's distance from the other's.
  static long Difference(const Image& a, const Image& b) {
    long d = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
      d += std::abs(a.pixels[i].R - b.pixels[i].R) + std::abs(a.pixels[i].G - b.pixels[i].G) +
           std::abs(a.pixels[i].B - b.pixels[i].B);
    return d;
  }
};

TEST_F(BossCardRender, TheArenasBossShowsItsCardBeforeTheFightAndTheCreditsRoll) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  Player* p = PlayerMgr::State().player[0];
  Character* hero = CharMgr::GetPlayerCharacter(p);
  ASSERT_NE(hero, nullptr);

  // Into the arena, past its wooden door (the arena spans cell columns 72
  // to 94; its knight stands at column 88).
  constexpr float kFloor = 463 * 32;
  hero->loc = Vector2(78 * 64, kFloor - 2);
  hero->traj = Vector2(0, 0);
  for (int i = 0; i < 300 && !BossToast::IsActive(); ++i) game.Tick();
  ASSERT_TRUE(BossToast::IsActive()) << "no card when the hero entered the arena";
  EXPECT_EQ(BossToast::State().title, "Ser Halloran of the Drowned Oath");

  // The world holds while the card shows.
  for (int i = 0; i < 600 && !(BossToast::HoldsWorld() && BossToast::State().frame < 3.2f); ++i) game.Tick();
  ASSERT_TRUE(BossToast::HoldsWorld());
  const Vector2 heroAt = hero->loc;
  game.shotPath = out_ + "/boss_card.png";
  game.Tick();
  ASSERT_TRUE(game.WriteShot());
  game.shotPath.clear();
  EXPECT_EQ(hero->loc, heroAt) << "the world moved under the card";
  // The card is a picture of its own: the burnt snapshot, not the scene
  // (the same state drawn without the card). It is drawn at one moment of
  // the card, a second after it began: one slow tick on a busy machine can
  // carry the card's clock into its ending, where the snapshot shakes and
  // then fades back into the scene.
  const float cardFrame = BossToast::State().frame;
  BossToast::State().frame = 3;
  const auto [card, scene] = RedrawPair(game, [] { BossToast::State().active = false; });
  BossToast::State().frame = cardFrame;
  BossToast::State().active = true;
  EXPECT_GT(Difference(scene, card), long(card.width) * card.height * 20);
  // The dark band under the title (beside the title, inside the
  // parchment's edge) is darker than the parchment above it.
  const int bandY = card.height / 2 + 200, x0 = card.width / 12 + 20, x1 = card.width / 5;
  EXPECT_LT(Brightness(card, x0, bandY - 5, x1, bandY + 5),
            Brightness(card, x0, card.height / 2 - 160, x1, card.height / 2 - 140));

  // The camera comes back and the fight begins.
  for (int i = 0; i < 600 && BossToast::State().frame > 0.7f; ++i) game.Tick();
  game.shotPath = out_ + "/boss_card_return.png";
  game.Tick();
  ASSERT_TRUE(game.WriteShot());
  game.shotPath.clear();
  for (int i = 0; i < 120 && BossToast::IsActive(); ++i) game.Tick();
  EXPECT_FALSE(BossToast::IsActive());
  EXPECT_TRUE(BossToast::State().confirmedOkay);

  // The credits: the ending switches the game state.
  GameState::Program().gameState = GameState::GAME_STATE_CREDITS;
  game.Tick();
  EXPECT_TRUE(Credits::State().running);
  Credits::State().frame = 20;  // the roll well under way
  game.Tick();
  Image roll = Frame(game);
  for (Color& c : roll.pixels) c.A = 255;
  WritePng(out_ + "/credits_roll.png", roll);
  // Black with white lines: dark overall, with text in the middle column.
  EXPECT_LT(Mean(roll), 60);
  EXPECT_GT(Brightness(roll, roll.width / 2 - 100, 100, roll.width / 2 + 100, roll.height - 100),
            Brightness(roll, 0, 100, 60, roll.height - 100));
}

}  // namespace
