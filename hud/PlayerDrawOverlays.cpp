/*
 * Draws the full-screen effects of one player: the upgrade reveal, the skiff white-out, the
 * lost-Vesk pointer, the zone title, the level-up and rune bursts and the end-game images. Nearly
 * everything is a function of a clock kept on the player or in the game state; only the upgrade
 * countdown with its wisps and the pointer's state advance here. The upgrade reveal and the bursts
 * open and end their own batches. The other effects draw into the caller's batch, and the pointer
 * and a first-visit zone title swap it for an additive one, then leave an alpha batch begun.
 */
#include "hud/PlayerDrawOverlays.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/Locale.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCodes.h"
#include "hud/PlayerDraw.h"
#include "hud/PlayerDrawArt.h"
#include "map/AreaCatalog.h"
#include "map/MapEntityMgr.h"
#include "map/Platform.h"
#include "particles/ParticleCatalog.h"
#include "platform/math/MathHelper.h"
#include "player/EndGameMgr.h"
#include "player/Player.h"

using namespace hudart;

namespace {

constexpr float kTwoPi = MathHelper::TwoPi;

// The items sheet's cell of rune image `runeImg` 0..3.
Rectangle RuneCell(int runeImg) {
  // The images do not lie in index order: image 0 sits in column 3, so its cell starts at x = 384
  // + 128 * 3 = 768. An index outside 0..3 is clamped to the nearest image.
  static constexpr int kColumn[4] = {3, 1, 0, 2};
  const int k = kColumn[std::clamp(runeImg, 0, 3)];
  return {384 + 128 * k, 2432, 128, 128};
}

// The origin is the cell's middle, so `at` is the centre of the drawn image and the spin turns
// about it.
void DrawItemCell(const Rectangle& cell, Vector2 at, float scale, float rotation, Color c) {
  SpriteBatch* b = Batch();
  if (!b || !InterfaceRender::State().itemsTex) return;
  b->Draw(InterfaceRender::State().itemsTex, at, &cell, c, rotation, Vector2(cell.Width / 2.0f, cell.Height / 2.0f),
          Vector2(scale, scale), SpriteEffects_None, 0);
}

}  // namespace

// --- the upgrade reveal -----------------------------------------------------

float PlayerDrawOverlays::GetUpgradeAlpha(float t) {
  // The clock runs down from 6, so this branch is the fade-in and the next one the fade-out: 5.75
  // and 0.25 both give 0.5.
  if (t > 5.5f) return std::clamp((6 - t) * 2, 0.0f, 1.0f);
  if (t < 0.5f) return std::clamp(2 * t, 0.0f, 1.0f);
  return 1;
}

void PlayerDrawOverlays::StartUpgradeGlow(Player&, int npcIdx, int type) {
  // The bounds are tested before the array is read, so -1 simply skips the aura.
  if (npcIdx >= 0 && npcIdx < CharMgr::MAX_CHARS && CharMgr::State().character[npcIdx].exists)
    ParticleManager::AddBackAdditiveParticle(ParticleCatalog::UPGRADE_AURA, CharMgr::State().character[npcIdx].loc,
                                             Vector2(), 1, 0, 0, -1);
  if (type == PlayerDraw::UPGRADE_ALCHEMY) Sound::PlaySnd("alchemy");
  // Stops wisps left from an earlier reveal; UpdateUpgradeGlow seeds new ones when the clock
  // passes 3.
  for (UpgradeWisp& w : upgradeWisp) w.frame = 0;
}

void PlayerDrawOverlays::UpdateUpgradeGlow(Player& p, float frameTime) {
  float& t = p.draw.upgradeFrame;
  const float before = t;
  t = std::max(0.0f, t - frameTime);
  // Comparing the clock before and after the step catches the crossing of 3 exactly once, whatever
  // the frame length: 3.01 to 2.99 seeds the wisps and plays the sound, and the next frame does
  // not.
  if (before > 3 && t <= 3) {
    for (UpgradeWisp& w : upgradeWisp) {
      w.loc = Vector2();
      w.traj = Rand::GetRandomVec2(-1000, 1000, -1000, 1000);
      w.rotation = Rand::GetRandomFloat(0, kTwoPi);
      w.rDir = Rand::GetRandomFloat(-1, 1);
      w.idx = Rand::GetRandomInt(41, 50);
      // Lives start above both braking marks below, so a wisp flies at full speed for its first
      // 0.12 to 0.2 s.
      w.frame = Rand::GetRandomFloat(1.02f, 1.1f);
    }
    Sound::PlaySnd("upgrade");
  }
  for (UpgradeWisp& w : upgradeWisp) {
    if (w.frame <= 0) continue;
    const float life = w.frame;
    w.frame -= frameTime;
    // Each cut applies only in the frame that crosses its mark: a speed of 1000 px/s falls to 100
    // and then to 50. One long frame that crosses both marks applies both.
    if (life > 0.9f && w.frame <= 0.9f) w.traj = w.traj * 0.1f;
    if (life > 0.8f && w.frame <= 0.8f) w.traj = w.traj * 0.5f;
    w.loc += w.traj * frameTime;
    w.rotation += w.rDir * frameTime;
  }
}

void PlayerDrawOverlays::DrawUpgradeGlows(const Player& p, float scale) {
  const PlayerDraw& d = p.draw;
  const float t = d.upgradeFrame;
  if (!(t > 0)) return;
  const float a = GetUpgradeAlpha(t);
  Vector2 centre = ScrollManager::State().screenSize / 2 - Vector2(0, 100 * scale);
  // The shake starts at full strength as the item changes and dies out by 2.5 s: at 2.75 the
  // random offset is halved. It moves `centre`, so every layer drawn below shakes together.
  if (t < 3 && t > 2.5f) centre += Rand::GetRandomVec2(-45, 45, -45, 45) * ((t - 2.5f) * 2);

  // The darkening comes first, then the glows, then the item in normal blending, so that neither
  // earlier layer covers the item or its name.
  SpriteTools::BeginSubtractive();
  AtlasCentred(HALO_CELL, centre, 1.25f * scale, t, White(0.25f * a));
  Sprite(0, centre, Vector2(4, 4) * scale, 0, White(0.25f * a));
  for (int k = 41; k <= 49; ++k) Sprite(k, centre, Vector2(2, 2) * scale, t * static_cast<float>(k - 40) / 5, White(0.2f * a));
  SpriteTools::End();

  SpriteTools::BeginAdditive();
  Logo(10, centre, 0.5f * scale, t, White(0.3f * a));
  Logo(11, centre, 0.5f * scale, -t, White(0.3f * a));
  Logo(12, centre, 0.4f * scale, t * 0.5f, White(0.3f * a));
  // The glow peaks at the change and is gone half a second to either side: 3.25 gives 1 - 0.25 * 2
  // = 0.5.
  if (t < 3.5f && t > 2.5f) Sprite(0, centre, Vector2(3, 3) * scale, 0, White((1 - std::fabs(t - 3) * 2) * a));
  if (t < 3 && t > 2.9f) {
    Logo(14, centre, scale, 0, White(a));
    Logo(14, centre, 1.2f * scale, MathHelper::Pi, White(a));
  }
  // A wisp's place is an unscaled offset from the centre, so the HUD scale is applied here. Its
  // alpha holds until 0.7 s of its life are left, then falls with the remaining life.
  for (const UpgradeWisp& w : upgradeWisp)
    if (w.frame > 0 && t <= 3)
      Sprite(w.idx, centre + w.loc * scale, Vector2(1.2f, 1.2f) * scale, w.rotation,
             White(0.6f * std::min(w.frame, 0.7f) * a));
  SpriteTools::End();

  SpriteTools::BeginAlpha();
  const Vector2 itemAt = centre - Vector2(0, 30 * scale);
  // Must switch at the same 3 s at which UpdateUpgradeGlow releases the wisps and the sound.
  const bool after = t <= 3;
  const InvLoot& item = after ? d.nextLoot : d.prevLoot;
  // The item fades more slowly than the rest: at 5.5 the common alpha is already 1, but the item's
  // is 0.5. The name below uses the common alpha alone.
  float itemAlpha = a;
  if (!after && t > 5) itemAlpha *= 6 - t;
  if (after && t < 1) itemAlpha *= t;
  InterfaceRender::DrawItem(itemAt, &item, itemAlpha, 1.25f * scale, nullptr, nullptr, false, 0);
  // The flash over the change: up from 4 to 3 s, down from 3 to 2 s.
  const float flash = t > 3 ? std::clamp(4 - t, 0.0f, 1.0f) : std::clamp(t - 2, 0.0f, 1.0f);
  if (flash > 0) Sprite(0, itemAt, Vector2(2.5f, 2.5f) * scale, 0, White(flash * a));
  TextBuilder& name = upgradeName.Get(after ? d.nextLoot.title : d.prevLoot.title);
  Text::DrawText(name, centre + Vector2(0, 60 * scale), White(a), 0.55f * scale, Text::ALIGN_CENTER);
  SpriteTools::End();
}

// --- skiffs ---------------------------------------------------------------

void PlayerDrawOverlays::DrawBoatTransitions(const Player& p, const Character& c) {
  // A sailing skiff whitens the screen from 3 s into its voyage; the
  // camera's arrival fade follows the landing.
  const Platform* skiff = MapEntityMgr::GetSkiff(c, true);
  // Full white is reached at 13: a progress of 8 gives (8 - 3) / 10 = 0.5.
  if (skiff && skiff->prog > 3) Screen(White(std::min(1.0f, (skiff->prog - 3) / 10)));
  if (p.camMgr.boatInFrame > 0) Screen(White(std::min(1.0f, p.camMgr.boatInFrame)));
}

// --- the lost-Vesk pointer --------------------------------------------------

Vector2 PlayerDrawOverlays::GetPointerLoc(Vector2 point, Vector2 size, bool* onScreen) {
  const bool on = point.X >= 0 && point.Y >= 0 && point.X <= size.X && point.Y <= size.Y;
  if (onScreen) *onScreen = on;
  if (on) return point;
  const Vector2 centre = size / 2;
  const Vector2 d = point - centre;
  // Half-axes of an ellipse set in from the screen edges. The floor of 1 keeps the divisions below
  // valid on a very small screen.
  const float a = std::max(1.0f, centre.X - VESK_POINTER_INSET), b = std::max(1.0f, centre.Y - VESK_POINTER_INSET);
  // `k` is the point's distance measured in ellipse radii, so dividing by it keeps the direction
  // and lands on the ellipse. With half-axes 300 and 200, an offset of (600, 0) gives k = 2 and
  // ends at (300, 0).
  const float k = std::sqrt((d.X / a) * (d.X / a) + (d.Y / b) * (d.Y / b));
  if (!(k > 0)) return centre;
  return centre + d / k;
}

void PlayerDrawOverlays::DrawVeskOwner(Player& p, const Character& c, float frameTime) {
  // A reserve place with both coordinates non-zero replaces the last place on every call, which
  // also restores it after the clearing below.
  if (p.lastVeskLocReserve.X != 0 && p.lastVeskLocReserve.Y != 0) p.lastVeskLoc = p.lastVeskLocReserve;
  bool wanted = false;
  if (p.lastVeskLoc.X > 0 && p.lastVeskLoc.Y > 0) {
    bool on = true;
    const Vector2 at = GetPointerLoc(ScrollManager::GetScreenLoc(p.lastVeskLoc - Vector2(0, 40), 0),
                                     ScrollManager::State().screenSize, &on);
    if (!on) {
      // Stored only while the place is off screen, so a pointer that is no longer wanted fades out
      // where it last stood.
      p.veskBitDrawLoc = at;
      wanted = true;
    }
    // The place is used up by each call; without a reserve it must be set again before the next
    // call for the pointer to stay.
    p.lastVeskLoc = Vector2();
  }
  if (wanted && c.stats.GetRingFlag(Rings::RING_VESK_SEEK)) {
    p.veskBitDrawAlpha = std::min(1.0f, p.veskBitDrawAlpha + frameTime);
    p.veskBitDrawFrame += frameTime;
    constexpr float kEvery = 1 / VESK_BITS_PER_SECOND;
    // Time is saved up so that the rate does not depend on the frame length: a frame of three
    // intervals asks for three bits. When no bit is free the request is dropped, not kept for
    // later.
    while (p.veskBitDrawFrame >= kEvery) {
      p.veskBitDrawFrame -= kEvery;
      for (VeskBit& b : p.veskBit)
        if (b.frame <= 0) {
          b.Reset(p.veskBitDrawLoc);
          break;
        }
    }
  } else {
    p.veskBitDrawAlpha = std::max(0.0f, p.veskBitDrawAlpha - frameTime);
    p.veskBitDrawFrame = 0;
  }
  // The caller's batch must be open here. It is ended for the additive glows, and an alpha batch
  // is begun again at the end for whatever the caller draws next.
  SpriteTools::End();
  SpriteTools::BeginAdditive();
  // Bits already released go on being drawn until their own time is out, even when the pointer is
  // no longer wanted.
  for (const VeskBit& b : p.veskBit)
    if (b.frame > 0)
      Sprite(b.idx, b.loc, Vector2(b.scale, b.scale), 0, Color(0.6f + 0.4f * b.brite, 0.9f, 1.0f, std::min(1.0f, b.frame)));
  const float a = p.veskBitDrawAlpha;
  if (a > 0) {
    Sprite(0, p.veskBitDrawLoc, Vector2(1, 1), 0, Grey(0.45f, 0.65f * a));
    Sprite(0, p.veskBitDrawLoc, Vector2(0.2f, 0.2f), 0, White(0.6f * a));
  }
  SpriteTools::End();
  SpriteTools::BeginAlpha();
}

// --- the zone title ---------------------------------------------------------

void PlayerDrawOverlays::DrawZoneTransition(Player& p, Vector2 bottomRight) {
  // The alpha is 0 at both ends of the 3 s and full from 1 to 2.5: 2.75 gives 0.5, and 0.25 gives
  // 0.25.
  const float t = p.zoneEnterFrame;
  if (!(t > 0) || t > 3) return;
  float a = t;
  if (t > 2.5f)
    a = 2 * (3 - t);
  else if (t > 1)
    a = 1;
  const float y = p.zoneEnterFirstTime ? 300.0f : bottomRight.Y - 200;
  const Vector2 at(bottomRight.X / 2, y);
  if (p.zoneEnterFirstTime) {
    Sprite(0, at, Vector2(8, 1.5f), 0, Black(0.25f * a));
    Logo(14, at, 0.5f + 0.06f * (3 - t), 0, Black(a));
    // The bright logo needs additive blending, so the batch is swapped around it; the text below
    // and the caller need the alpha batch back.
    SpriteTools::End();
    SpriteTools::BeginAdditive();
    Logo(13, at, 0.5f + 0.05f * (3 - t), 0, White(a));
    SpriteTools::End();
    SpriteTools::BeginAlpha();
  }
  // The area's English name; in another language it moves up and the
  // localised name stands below it in brackets on a grey plate.
  if (!AreaCatalog::IsAreaMarker(p.zoneEnter)) return;
  const int area = AreaCatalog::GetAreaIndexFromSpriteFlags(p.zoneEnter);
  const std::string eng = AreaCatalog::engStr(area);
  if (eng.empty()) return;
  const bool english = Locale::State().language == 0;
  Text::DrawBigText(zoneName.Get(eng), english ? at : at - Vector2(0, 32), White(a), Text::ALIGN_CENTER);
  if (english) return;
  const float size = p.zoneEnterFirstTime ? 0.75f : 0.7f;
  // The English name was raised by 32 px, so this line stands 28 px below `at` on a first visit
  // and 23 px otherwise.
  const Vector2 below = at + Vector2(0, p.zoneEnterFirstTime ? 60.0f : 55.0f) - Vector2(0, 32);
  TextBuilder& local = zoneLocalName.Get(AreaCatalog::parenAreaStr(area));
  const float w = Text::GetPlainSpace(local, size);
  Sprite(0, below, Vector2(w / 64 + 0.5f, 0.35f), 0, Grey(0.2f, 0.5f * a));
  Text::DrawText(local, below, Grey(0.9f, a), size, Text::ALIGN_CENTER);
}

// --- bursts -----------------------------------------------------------------

void PlayerDrawOverlays::DrawBurst(Vector2 at, float t, bool rune, int runeImg) {
  // `t` above 0 draws the burst; from 0 down to -2 only the rune or item remains, fading out. The
  // batches are opened and ended here, so callers need none.
  SpriteTools::BeginAdditive();
  if (t > 0) {
    const Color glow[3] = {Color(1.0f, 0.6f, 0.3f, 0.5f), Color(0.4f, 1.0f, 0.6f, 0.5f), Color(0.5f, 0.6f, 1.0f, 0.5f)};
    for (int i = 0; i < 3; ++i) {
      const float ang = t * 4 + kTwoPi * static_cast<float>(i) / 3;
      Sprite(0, at + Vector2(std::cos(ang), std::sin(ang)) * (200 * t), Vector2(1.5f, 1.5f), 0, glow[i]);
    }
    for (int i = 0; i < 5; ++i) {
      // Five rings of six thin streaks whose radius grows with `t`: the innermost lies at 100 px
      // at t = 0 and at 310 px at t = 1. Odd and even rings turn opposite ways.
      const float r = (210 + 20.0f * i) * t + 100 + 20.0f * i;
      for (int k = 0; k < 6; ++k) {
        const float ang = kTwoPi * static_cast<float>(k) / 6 + t * (i % 2 ? 1.0f : -1.0f) + 0.3f * i;
        const Vector2 dir(std::cos(ang), std::sin(ang));
        Sprite(0, at + dir * r, Vector2(0.6f, 0.04f), ang, White(0.35f));
      }
    }
    Sprite(0, at, Vector2(1, 1) * (3 - std::min(t, 2.0f)), 0, White(0.5f));
    if (rune)
      for (int k = 0; k < 6; ++k) {
        const float ang = kTwoPi * static_cast<float>(k) / 6 - t * 2;
        // The runes move against the glows: their radius is 150 px at t = 1 and 300 px as `t`
        // nears 0, where the glows meet.
        DrawItemCell(RuneCell(runeImg), at + Vector2(std::cos(ang), std::sin(ang)) * (150 * (2 - t)), 0.4f, 0,
                     White(0.5f));
      }
    if (t < 0.1f) {
      Logo(13, at, 0.6f, 0, White(1 - t * 10));
      Logo(14, at, 0.6f, 0, White(1 - t * 10));
      if (rune) Logo(18, at, 0.6f, 0, White(1 - t * 10));
    }
  } else {
    const float fade = std::clamp((t + 2) / 2, 0.0f, 1.0f);
    if (rune) {
      DrawItemCell(RuneCell(runeImg), at, 1, 0, Color(0.3f, 0.3f, 0.3f, fade));
      DrawItemCell(RuneCell(runeImg), at, 1.1f, 0, White(fade));
    } else {
      InterfaceRender::DrawItem(at, 294, 0.3f, fade, 1);
      InterfaceRender::DrawItem(at, 294, 1, fade, 1.1f);
    }
  }
  SpriteTools::End();
  // This flash darkens, so it needs a batch of its own once the additive one has ended.
  if (!rune && t > 0 && t < 0.1f) {
    SpriteTools::BeginSubtractive();
    Logo(15, at, 0.6f, 0, White(1 - t * 10));
    SpriteTools::End();
  }
}

void PlayerDrawOverlays::DrawLevelup(const Player& p, const Character& c) {
  // Taking 2 from the clock puts the change from burst to fading item at 2 s; a clock of 0 gives
  // full transparency.
  DrawBurst(ScrollManager::GetScreenLoc(c.loc, 0) - Vector2(0, 40), p.levelupFrame - 2, false, 0);
}

void PlayerDrawOverlays::DrawRuneGet(const Player& p, const Character& c) {
  const float side = c.face == Character::FACE_LEFT ? -33.0f : 33.0f;
  DrawBurst(ScrollManager::GetScreenLoc(c.loc, 0) + Vector2(side, -68), p.runeGetFrame - 2, true, p.runeImgIdx);
}

// --- the end-game images ----------------------------------------------------

void PlayerDrawOverlays::DrawEndGame(const Player& p) {
  const float t = GameState::State().endGameMusicFrame - 35;
  if (t < 0) return;
  // Stays at or below 0 until t = 3, which the tests below skip, and reaches its cap of 0.1 near t
  // = 5.9. From 52 on it sinks again and is gone near 58.7.
  float a = std::min(0.1f, (t - 3) * 0.035f);
  if (t > 52) a -= 0.015f * (t - 52);
  // The trees appear from t = 6, are full near 34.6 and, losing 0.2 a second after 55, are gone at
  // 60.
  float b = std::min(1.0f, (t - 6) * 0.035f);
  if (t > 55) b -= 0.2f * (t - 55);
  // The highest creed index with a level above 0 picks the tree; 3 stands when the player has
  // none.
  int creed = 3;
  for (int i = Player::TOTAL_CREEDS - 1; i >= 0; --i)
    if (p.creedLevel[static_cast<size_t>(i)] > 0) {
      creed = i;
      break;
    }
  const Vector2 centre = ScrollManager::State().screenSize / 2;
  if (EndGameMgr::State().goodEndGame) {
    const Vector2 at = centre + Vector2(0, 180);
    if (a > 0) {
      Logo(14, at, 1 + 0.01f * t, MathHelper::Pi, Black(a));
      Logo(13, at, 1 + 0.01f * t, 0, Black(a));
    }
    // Each creed has a pair of cells, even for the good ending and odd for the other: creed 2 uses
    // cell 4 or 5.
    if (b > 0) SheetCell("endingtrees", 2 * creed, at, Vector2(1, 1) * (1 + 0.016f * t), 0, White(b));
  } else {
    const Vector2 at = centre - Vector2(0, 220);
    if (a > 0) Logo(13, at, 0.8f, 0, Black(a));
    if (b > 0) SheetCell("endingtrees", 2 * creed + 1, at, Vector2(1, 1) * (1 + 0.016f * t), MathHelper::Pi, White(b));
  }
  // The poem, a line every 4 s down a slant, each on a white strip with a
  // turning sparkle behind it; it leaves with the trees.
  const float leave = t > 55 ? std::max(0.0f, 1 - 0.2f * (t - 55)) : 1.0f;
  for (int i = 0; i < EndGameMgr::POEM_LINES; ++i) {
    const std::string& line = EndGameMgr::State().poem[static_cast<size_t>(i)];
    const float la = std::clamp(t - 4.0f * static_cast<float>(i), 0.0f, 1.0f) * leave;
    if (line.empty() || la <= 0) continue;
    const float fi = static_cast<float>(i);
    const Vector2 at = centre + Vector2(-75 + 50 * fi, -48 + 32 * fi) * 2;
    TextBuilder& text = poemLine[i].Get(line);
    // Measured with the same size, player and icon mode as the drawing below, so the strip fits
    // the text with 20 px to spare on each side.
    const float w = Text::GetStringSpace(text, 0.55f, &p, Text::REPLACE_ICONS_GAME) + 40;
    Sprite(41 + i, at, Vector2(1.5f, 1.5f), t * (i % 2 == 0 ? 1.0f : -1.0f), White(0.6f * la));
    Fill(at.X - w / 2, at.Y - 20, w, 40, White(0.8f * la));
    Text::DrawText(text, at + Vector2(0, 10), Black(la), 0.55f, Text::ALIGN_CENTER, &p, Text::REPLACE_ICONS_GAME);
  }
  // The wisps fall through it all.
  if (b > 0)
    for (const EndGameWisp& w : EndGameMgr::State().endGameWisp) w.Draw(std::min(1.0f, 4 * b));
}
