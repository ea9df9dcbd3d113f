// What play shows of the player, through the game's own loader and paths on
// the real backend: the HUD's level label under the portrait, a hardcore
// death's one line "Your journey ends here", the zone title's area name, and
// the wisps and silhouette around the monster that holds a dead player's
// Vesk, a message bottle's prompt, and the five rows of a death that loses
// what an earlier death left behind. Each picture is written to the render
// output folder (play_level_label.png, play_bottle_prompt.png,
// play_hardcore_death.png, play_lost_vesk.png, play_lost_vesk_none.png,
// play_zone_title.png and play_death_message.png) for anyone to look at.
#include <algorithm>
#include <string>
#include <utility>

#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "character/CharAI.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LocStrings.h"
#include "content/MonsterCatalog.h"
#include "content/MonsterDef.h"
#include "hud/Text.h"
#include "map/AreaCatalog.h"
#include "map/TriggerMgr.h"
#include "online/BottleMessageMgr.h"
#include "player/Player.h"
#include "player/PlayerChallenges.h"
#include "player/PlayerMgr.h"
#include "player/PlayerPrompts.h"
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
  // A soldier standing on the ground below `at`, as if the map placed it;
  // null when the pool is full.
  static Character* PlacedSoldier(Vector2 at) {
    const int idx = CharMgr::AddCharacter("soldier", at, Character::FACE_LEFT, -1, Character::TEAM_BAD_GUYS);
    if (idx < 0) return nullptr;
    Character& c = CharMgr::State().character[idx];
    c.StandAt(CharCols::GetGround(c.loc));
    c.origVec = c.loc;  // placed by the map
    return &c;
  }
};

// One game, loaded by the game's own loader, in three scenes.
TEST_F(PlayScreens, TheLevelLabelTheLostVeskAndAHardcoreDeathShowInPlay) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  Player& p = *PlayerMgr::State().player[0];
  Character* hero = CharMgr::GetPlayerCharacter(&p);
  ASSERT_NE(hero, nullptr);

  // The HUD writes the string table's "Level" left of the level number
  // under the portrait: in the box where the label ends (right-aligned 3 px
  // before the number, text scale 0.45), against the same frame without it.
  {
    SCOPED_TRACE("the level label");
    EXPECT_EQ(PlayerStats::Content().strs[PlayerStats::STR_LEVEL],
              LocStrings::GetLocString(PlayerStats::FIRST_STR_ID + 1));
    EXPECT_FALSE(PlayerStats::Content().strs[PlayerStats::STR_LEVEL].empty()) << "the loader read no labels";
    // The label's box is placed by the HUD's scale, so the HUD must be done
    // easing in.
    const std::string missing = TickUntil(game, HudSettled(p), 600);
    ASSERT_TRUE(missing.empty()) << "after 600 updates: not so that " << missing;
    const float s = p.draw.scale;
    const float right = (60 + PlayerDraw::GetLevelOffset(p.stats.level) - 3) * s;
    const int x0 = static_cast<int>(right - 70 * s), x1 = static_cast<int>(right + 1);
    const int y0 = static_cast<int>(70 * s), y1 = static_cast<int>(95 * s);
    const std::string label = PlayerStats::Content().strs[PlayerStats::STR_LEVEL];
    const auto [shown, bare] = RedrawPair(game, [] { PlayerStats::Content().strs[PlayerStats::STR_LEVEL].clear(); });
    PlayerStats::Content().strs[PlayerStats::STR_LEVEL] = label;
    Shot("play_level_label.png", shown);
    EXPECT_GT(Changed(shown, bare, x0, y0, x1, y1), 20) << "no label drawn at x " << x0 << ".." << x1;
  }

  // A monster holding the hero's lost Vesk shows it: wisps over its body
  // and its silhouette in the Vesk's tint; gone once the Vesk is not its.
  {
    SCOPED_TRACE("the lost Vesk");
    Character* placed = PlacedSoldier(hero->loc + Vector2(260, -40));
    ASSERT_NE(placed, nullptr);
    Character& holder = *placed;
    p.veskOwnerVec = holder.origVec;
    p.veskTiedUp = 500;
    for (int i = 0; i < 10; ++i) game.Tick();
    const auto [held, plain] = RedrawPair(game, [&p] { p.veskOwnerVec = Vector2(); });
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
    for (int i = 0; i < TriggerMgr::State().areaCount; ++i)
      if (TriggerMgr::State().area[i].type == XSpriteFlags::MAP_FLAGS_AREA_FOREST) forest = &TriggerMgr::State().area[i];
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
    const auto [named, bare] = RedrawPair(game, [&p] { p.zoneEnter = -1; });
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
    for (int i = 0; i < 600 && GameState::State().uberDeadFrame < 3.2f; ++i) game.Tick();
    ASSERT_GE(GameState::State().uberDeadFrame, 3.2f) << "the death screen never came";
    ASSERT_EQ(GameState::State().obliteratedStr.size(), 1u);
    EXPECT_EQ(GameState::State().obliteratedStr[0], LocStrings::GetLocString(LocStrings::STR_YOUR_JOURNEY_ENDS_HERE));
    const Image img = Frame(game);
    Shot("play_hardcore_death.png", img);
    const int cx = img.width / 2, cy = img.height / 2 + 180;
    EXPECT_GT(White(img, cx - 200, cy - 5, cx + 200, cy + 30), 50) << "no words under the banner";
  }
  game.Stop();
}

// A second game: a message bottle's prompt.
TEST_F(PlayScreens, ABottlesPromptShowsAboveTheBottle) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  Player& p = *PlayerMgr::State().player[0];
  Character* hero = CharMgr::GetPlayerCharacter(&p);
  ASSERT_NE(hero, nullptr);
  // The prompt's place is read from the camera after the two frames.
  const std::string missing = TickUntil(game, CameraResting(p), 600);
  ASSERT_TRUE(missing.empty()) << "after 600 updates: not so that " << missing;

  // A message bottle just ahead of the hero: the open prompt's button
  // stands 70 above the bottle, where nothing was before.
  {
    SCOPED_TRACE("the bottle prompt");
    // Facing west, away from the merchant's stall (whose merchant would be
    // the one to talk to).
    hero->face = Character::FACE_LEFT;
    DebugMgr::State().disableCharUpdates = DebugMgr::State().disableParticleUpdates =
        DebugMgr::State().disableMapUpdates = true;
    const Vector2 bottle = hero->loc + Vector2(-60, -4);
    const int b = BottleMessageMgr::AddMessage("someone", bottle, "Look ahead", "", 0, 20);
    ASSERT_GE(b, 0);
    Prompt& open = p.prompts.prompt[PlayerPrompts::PROMPT_OPEN];
    for (int i = 0; i < 30 && open.alpha < 1; ++i) game.Tick();
    ASSERT_FLOAT_EQ(open.alpha, 1) << "no open prompt";
    EXPECT_EQ(open.msgIdx, PlayerPrompts::MSG_OPEN_BOTTLE);
    // The prompt against the same state drawn without it.
    const auto [shown, before] = RedrawPair(game, [&open] { open.alpha = 0; });
    open.alpha = 1;
    DebugMgr::State().disableCharUpdates = DebugMgr::State().disableParticleUpdates =
        DebugMgr::State().disableMapUpdates = false;
    Shot("play_bottle_prompt.png", shown);
    const Vector2 at = ScrollManager::GetScreenLoc(bottle - Vector2(0, 70), 0);
    const int x = static_cast<int>(at.X), y = static_cast<int>(at.Y);
    EXPECT_GT(Changed(shown, before, x - 30, y - 30, x + 30, y + 30), 30)
        << "no button over the bottle at " << x << ", " << y;
    BottleMessageMgr::HideBottle(b);
    for (int i = 0; i < 30; ++i) game.Tick();
  }

  game.Stop();
}

// A third game: the hero falls to a soldier, which takes its Vesk (held,
// once the hero has risen, by what the map puts in the soldier's place);
// risen, it falls to a second soldier elsewhere with new Vesk and gold on
// it. The new killer takes the new Vesk in place of the old, so the death
// screen has five rows: the first Vesk lost for good (in red), the killer's
// title and the Vesk it took, the way back, a gap, and the cleric's tenth of
// the gold. The rows are the string table's texts with the amounts and the
// title in place of their tokens, and each is drawn in its band under the
// banner, as wide as its text. Two deaths and a rise take long even with
// the waits undrawn: a suite of its own, so it runs beside the other play
// screens.
class DeathRows : public PlayScreens {};
TEST_F(DeathRows, ADeathThatLosesAnEarlierDeathsVeskShowsFiveRows) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  // One update per tick: a busy machine would otherwise make up lost time
  // in one tick and run past the moment the rows are all in.
  game.MaxElapsedTime = game.TargetElapsedTime;
  Player& p = *PlayerMgr::State().player[0];
  Character* hero = CharMgr::GetPlayerCharacter(&p);
  ASSERT_NE(hero, nullptr);
  ASSERT_EQ(p.veskTiedUp, 0);
  ASSERT_FALSE(p.statue.exists);

  // The hero, one health left, beside an awake soldier placed as the map
  // places them; the soldier's own blows kill it.
  const Vector2 field = hero->loc;
  Character* soldier = PlacedSoldier(field + Vector2(90, -40));
  ASSERT_NE(soldier, nullptr);
  // Everyone but the killer stands idle where it is, so that only the
  // killer's blows can fell the hero (the first soldier, awake, would
  // follow the hero to the second fight).
  auto onlyTheKillerFights = [](const Character& killer) {
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      Character& o = CharMgr::State().character[i];
      if (!o.exists || &o == &killer || o.playerIdx >= 0) continue;
      o.aggrod = false;
      o.charAI.alertMode = CharAI::ALERT_MODE_INACTIVE;
      o.charAI.job = CharAI::JOB_IDLE;
      o.charAI.jobFrame = o.charAI.aggroCheckFrame = 1e6f;
      o.keys.keyLeftRun = o.keys.keyRightRun = o.keys.keyAttack = o.keys.keyStrong = false;
    }
  };
  auto fallTo = [&](Character& killer, int vesk, const char* what) {
    SCOPED_TRACE(what);
    p.vesk = vesk;
    hero->hp = 1;
    killer.Aggro(false);
    const std::string missing = TickUntil(game, {{"the hero is dying", [&] { return hero->dyingFrame > 0; }}}, 60 * 60,
                                          false, [&] { onlyTheKillerFights(killer); });
    ASSERT_EQ(missing, "");
    EXPECT_EQ(hero->lastHitBy, killer.ID)
        << "someone else struck the last blow" << (hero->lastHitBy == soldier->ID ? " (the first soldier)" : "");
  };
  fallTo(*soldier, 120, "the first death");
  if (HasFatalFailure()) return;
  const std::string risen = TickUntil(
      game,
      {{"the soldier holds the Vesk", [&] { return p.veskTiedUp == 120 && p.veskOwnerVec == soldier->origVec; }},
       {"the hero has risen and stands",
        [&] { return hero->dyingFrame <= 0 && hero->hp > 0 && hero->anim.animName == "idle"; }},
       {"the death screen is over", [] { return GameState::State().uberDeadFrame == 0; }}},
      60 * 30, false);
  ASSERT_EQ(risen, "");

  // Away from the shrine and from the Vesk's holder (and clear of the
  // yard's poison seep, west of x 192), with new Vesk and gold.
  hero->loc = field - Vector2(350, 100);
  hero->StandAt(CharCols::GetGround(hero->loc));
  Character* second = PlacedSoldier(hero->loc + Vector2(90, -40));
  ASSERT_NE(second, nullptr);
  p.gold = 400;
  fallTo(*second, 75, "the second death");
  if (HasFatalFailure()) return;
  // Every row in (the last from 4.5, near full strength by 4.9), before
  // the screen hands over to the respawn at 5; drawn only for the last
  // few frames (drawing every frame of the screen at full size is most of
  // this test's time).
  const std::string near =
      TickUntil(game, {{"the rows are nearly in", [] { return GameState::State().uberDeadFrame >= 4.7f; }}}, 60 * 30, false);
  ASSERT_EQ(near, "");
  const std::string shown = TickUntil(game,
                                      {{"the rows are all in", [] { return GameState::State().uberDeadFrame >= 4.9f; }},
                                       {"the hero is still down", [&] { return hero->dyingFrame > 0; }}},
                                      60 * 30);
  ASSERT_EQ(shown, "");
  const Image img = Frame(game);
  Shot("play_death_message.png", img);

  auto fill = [](int id, const std::string& n, const std::string& m) {
    std::string s = LocStrings::GetLocString(id);
    for (auto [token, value] : {std::pair{"[n]", &n}, std::pair{"[m]", &m}}) {
      const size_t at = s.find(token);
      if (at != std::string::npos) s.replace(at, 3, *value);
    }
    return s;
  };
  const auto& kind = Loaded::State().monsterCatalog->catalog.at(static_cast<size_t>(second->monsterIdx));
  const std::string title = kind.title[0];
  ASSERT_FALSE(title.empty());
  const std::vector<std::string> want = {
      fill(LocStrings::STR_ALAS_YOU_SHALL_LOSE, "120", ""),
      fill(LocStrings::STR_HAS_STOLEN_VESK, "75", title),
      LocStrings::GetLocString(LocStrings::STR_RETURN_TO_THIS_LOCATION),
      "",
      fill(LocStrings::STR_A_MYSTERIOUS_CLERIC, "40", ""),
  };
  EXPECT_EQ(GameState::State().obliteratedStr, want);
  for (const std::string& row : want) EXPECT_EQ(row.find('['), std::string::npos) << "a token left in: " << row;

  // Each row's ink (near white; the first in red) in its band, 40 px
  // apart from 180 below the middle, spans the row's own width.
  const int cx = img.width / 2, cy = img.height / 2;
  for (size_t i = 0; i < want.size(); ++i) {
    const bool red = i == 0;
    int left = img.width, right = -1, ink = 0;
    const int y0 = cy + 180 + 40 * static_cast<int>(i) - 5;
    for (int y = y0; y < y0 + 35; ++y)
      for (int x = 0; x < img.width; ++x) {
        const Color c = img.pixels[static_cast<size_t>(y * img.width + x)];
        const bool lit = red ? c.R > 170 && c.G < 110 && c.B < 110 : c.R > 170 && c.G > 170 && c.B > 170;
        if (!lit) continue;
        ++ink;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    SCOPED_TRACE("row " + std::to_string(i) + " \"" + want[i] + "\"");
    if (want[i].empty()) {
      EXPECT_EQ(ink, 0) << "the gap has ink";
      continue;
    }
    // (The text is drawn at 0.8 of the width it measures at its size.)
    const float width = 0.8f * Text::GetStringSpace(Text::FromUtf8(want[i]), 0.55f, nullptr, Text::REPLACE_ICONS_NONE);
    EXPECT_GT(ink, 50) << "no words";
    EXPECT_NEAR(right - left, width, 0.1f * width + 8) << "drawn from " << left << " to " << right;
    EXPECT_NEAR((left + right) / 2, cx, 8) << "not centred";
  }
  game.Stop();
}

}  // namespace
