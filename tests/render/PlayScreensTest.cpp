// What play shows of the player, through the game's own loader and paths on
// the real backend: the HUD's level label under the portrait, a hardcore
// death's one line "Your journey ends here", the zone title's area name, and
// the wisps and silhouette around the monster that holds a dead player's
// Vesk. Each picture is written to the render output folder
// (play_level_label.png, play_hardcore_death.png, play_lost_vesk.png,
// play_lost_vesk_none.png and play_zone_title.png) for anyone to look at.
#include <algorithm>
#include <string>
#include <utility>

#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LocStrings.h"
#include "map/AreaCatalog.h"
#include "map/TriggerMgr.h"
#include "player/Player.h"
#include "player/PlayerChallenges.h"
#include "player/PlayerMgr.h"
#include "player/PlayerStats.h"
#include "services/ScrollManager.h"
#include "services/XSpriteFlags.h"
#include "tests/render/SandboxWorld.h"

namespace {

class PlayScreens : public SandboxWorld {
 protected:
  PlayScreens() : SandboxWorld("vi_play_screens") {}

  // Pixels of the box x0..x1, y0..y1 (of two pictures of one size) for
  // which `counts`(pixel of a, pixel of b) holds.
  template <class Counts>
  static int CountPairs(const Image& a, const Image& b, int x0, int y0, int x1, int y1, Counts&& counts) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x)
        n += counts(a.pixels[static_cast<size_t>(y * a.width + x)], b.pixels[static_cast<size_t>(y * b.width + x)]);
    return n;
  }
  // ... whose brightest channel differs by more than 60.
  static int Changed(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    return CountPairs(a, b, x0, y0, x1, y1, [](Color p, Color q) {
      return std::max({std::abs(p.R - q.R), std::abs(p.G - q.G), std::abs(p.B - q.B)}) > 60;
    });
  }
  // ... brighter in `a` than in `b` by more than 45 (sum of the channels).
  static int Brighter(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    return CountPairs(a, b, x0, y0, x1, y1,
                      [](Color p, Color q) { return (p.R + p.G + p.B) - (q.R + q.G + q.B) > 45; });
  }
  // Two frames of a world held still (no character, particle or map part
  // moves) but for `change` made between them.
  template <class Change>
  static std::pair<Image, Image> StillPair(Sandbox& game, Change&& change) {
    DebugMgr::disableCharUpdates = DebugMgr::disableParticleUpdates = DebugMgr::disableMapUpdates = true;
    game.Tick();
    const Image before = Frame(game);
    change();
    game.Tick();
    const Image after = Frame(game);
    DebugMgr::disableCharUpdates = DebugMgr::disableParticleUpdates = DebugMgr::disableMapUpdates = false;
    return {before, after};
  }
  // Near-white pixels in the box.
  static int White(const Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
        const Color c = img.pixels[static_cast<size_t>(y * img.width + x)];
        n += c.R > 170 && c.G > 170 && c.B > 170;
      }
    return n;
  }
  void Shot(const char* name, const Image& img) const { WritePng(out_ + "/" + name, img); }
};

// One game, loaded by the game's own loader, in three scenes.
TEST_F(PlayScreens, TheLevelLabelTheLostVeskAndAHardcoreDeathShowInPlay) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  Player& p = *PlayerMgr::player[0];
  Character* hero = CharMgr::GetPlayerCharacter(&p);
  ASSERT_NE(hero, nullptr);

  // The HUD writes the string table's "Level" left of the level number
  // under the portrait: in the box where the label ends (right-aligned 3 px
  // before the number, text scale 0.45), against the same frame without it.
  {
    SCOPED_TRACE("the level label");
    EXPECT_EQ(PlayerStats::strs[PlayerStats::STR_LEVEL], LocStrings::GetLocString(PlayerStats::FIRST_STR_ID + 1));
    EXPECT_FALSE(PlayerStats::strs[PlayerStats::STR_LEVEL].empty()) << "the loader read no labels";
    for (int i = 0; i < 60; ++i) game.Tick();  // the HUD eased in
    const float s = p.draw.scale;
    const float right = (60 + PlayerDraw::GetLevelOffset(p.stats.level) - 3) * s;
    const int x0 = static_cast<int>(right - 70 * s), x1 = static_cast<int>(right + 1);
    const int y0 = static_cast<int>(70 * s), y1 = static_cast<int>(95 * s);
    const std::string label = PlayerStats::strs[PlayerStats::STR_LEVEL];
    const auto [shown, bare] = StillPair(game, [] { PlayerStats::strs[PlayerStats::STR_LEVEL].clear(); });
    PlayerStats::strs[PlayerStats::STR_LEVEL] = label;
    Shot("play_level_label.png", shown);
    EXPECT_GT(Changed(shown, bare, x0, y0, x1, y1), 20) << "no label drawn at x " << x0 << ".." << x1;
  }

  // A monster holding the hero's lost Vesk shows it: wisps over its body
  // and its silhouette in the Vesk's tint; gone once the Vesk is not its.
  {
    SCOPED_TRACE("the lost Vesk");
    const int idx = CharMgr::AddCharacter("soldier", hero->loc + Vector2(260, -40), Character::FACE_LEFT, -1,
                                          Character::TEAM_BAD_GUYS);
    ASSERT_GE(idx, 0);
    Character& holder = CharMgr::character[idx];
    holder.StandAt(CharCols::GetGround(holder.loc));
    holder.origVec = holder.loc;  // placed by the map
    p.veskOwnerVec = holder.origVec;
    p.veskTiedUp = 500;
    for (int i = 0; i < 10; ++i) game.Tick();
    const auto [held, plain] = StillPair(game, [&p] { p.veskOwnerVec = Vector2(); });
    Shot("play_lost_vesk.png", held);
    Shot("play_lost_vesk_none.png", plain);
    const Vector2 feet = ScrollManager::GetScreenLoc(holder.loc, 0);
    const float s = ScrollManager::GetSize(0);
    const int x0 = static_cast<int>(feet.X - 80 * s), x1 = static_cast<int>(feet.X + 80 * s);
    const int y0 = static_cast<int>(feet.Y - 220 * s), y1 = static_cast<int>(feet.Y + 10);
    EXPECT_GT(Brighter(held, plain, x0, y0, x1, y1), 300) << "no wisps round the holder";
    p.veskTiedUp = 0;
  }

  // Walking into the forest (a named area of the demo map) raises the zone
  // title with the area's name from the string table. Shown as a later
  // visit (the name alone, 200 px above the bottom, at full alpha while its
  // clock is between 1 and 2.5 s): against the same frame with no area, the
  // name's box changes.
  {
    SCOPED_TRACE("the zone title");
    const Area* forest = nullptr;
    for (int i = 0; i < TriggerMgr::areaCount; ++i)
      if (TriggerMgr::area[i].type == XSpriteFlags::MAP_FLAGS_AREA_FOREST) forest = &TriggerMgr::area[i];
    ASSERT_NE(forest, nullptr) << "the demo map has no forest marker";
    hero->loc = forest->loc;
    hero->StandAt(CharCols::GetGround(hero->loc));
    for (int i = 0; i < 90 && p.zoneEnter != XSpriteFlags::MAP_FLAGS_AREA_FOREST; ++i) game.Tick();
    ASSERT_EQ(p.zoneEnter, XSpriteFlags::MAP_FLAGS_AREA_FOREST) << "the hero never entered the forest";
    ASSERT_TRUE(p.zoneEnterFirstTime);
    const std::string name = AreaCatalog::engStr(AreaCatalog::GetAreaIndexFromSpriteFlags(p.zoneEnter));
    EXPECT_FALSE(name.empty()) << "the forest has no name in the string table";
    p.zoneEnterFirstTime = false;
    p.zoneEnterFrame = 2;
    const auto [named, bare] = StillPair(game, [&p] { p.zoneEnter = -1; });
    p.zoneEnter = XSpriteFlags::MAP_FLAGS_AREA_FOREST;
    Shot("play_zone_title.png", named);
    const int cx = named.width / 2, cy = named.height - 200;
    EXPECT_GT(Changed(named, bare, cx - 300, cy - 60, cx + 300, cy + 80), 100) << "no area name";
    p.zoneEnterFrame = 0;
  }

  // A hardcore hero killed through its own death step: the death screen's
  // one line, under the banner, is "Your journey ends here".
  {
    SCOPED_TRACE("the hardcore death");
    p.challenge.category[PlayerChallenges::CATEGORY_HARDCORE].activeChallenge = PlayerChallenges::HARDCORE;
    hero->hp = 0;
    for (int i = 0; i < 600 && GameState::uberDeadFrame < 3.2f; ++i) game.Tick();
    ASSERT_GE(GameState::uberDeadFrame, 3.2f) << "the death screen never came";
    ASSERT_EQ(GameState::obliteratedStr.size(), 1u);
    EXPECT_EQ(GameState::obliteratedStr[0], LocStrings::GetLocString(LocStrings::STR_YOUR_JOURNEY_ENDS_HERE));
    const Image img = Frame(game);
    Shot("play_hardcore_death.png", img);
    const int cx = img.width / 2, cy = img.height / 2 + 180;
    EXPECT_GT(White(img, cx - 200, cy - 5, cx + 200, cy + 30), 50) << "no words under the banner";
  }
  game.Stop();
}

}  // namespace
