/*
 * Runs two kinds of changing platforms: blocks that blink on a shared clock, and rune blocks that
 * open or shut by how near a player is. Update advances the clock, sets each blink group's phase,
 * and writes the rune blocks' collision codes into the map. The draw methods read that state and
 * change no collision. Drawing also feeds back: DrawBlink gathers the on-screen blocks that have
 * just come on into a box, and the next Update plays one sound for them and marks them as no
 * longer new.
 */
#include "map/BlinkPlatMgr.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/GlowMgr.h"
#include "map/Map.h"
#include "map/MapDraw.h"
#include "map/MapMgr.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace {

using B = BlinkPlatMgr;

constexpr int RUNE_CELL = 125;
constexpr int BLOCK_CELL = 125;
constexpr int FLASH_CELL = 126;
constexpr int SMALL_RUNE_CELL = 41;
constexpr int SMALL_RUNES = 10;

// Null while the index is invalid or the sheet is not loaded; callers then skip their sprites.
XTexture* Sprites() {
  const int idx = MapDraw::Content().sprites.Idx();
  if (idx < 0 || idx >= static_cast<int>(Textures::State().tex.size())) return nullptr;
  XTexture* t = Textures::State().tex[static_cast<size_t>(idx)].get();
  return t && t->IsLoaded() ? t : nullptr;
}

Vector2 CellCorner(int x, int y) { return {static_cast<float>(x) * 64, static_cast<float>(y) * 32}; }
Vector2 CellCentre(int x, int y) { return CellCorner(x, y) + Vector2(32, 16); }

bool OnScreen(Vector2 p, float margin) {
  const Vector2 s = ScrollManager::State().screenSize;
  return p.X > -margin && p.Y > -margin && p.X < s.X + margin && p.Y < s.Y + margin;
}

// A stable pseudo-random number in 0..1 for cell (x, y) (drawing draws no
// random numbers of the game's stream).
float CellNoise(int x, int y, float t) {
  // Keeps only the fraction of a large scaled sine, so the same cell and time give the same value.
  const float v = std::sin(static_cast<float>(x) * 12.9898f + static_cast<float>(y) * 78.233f + t) * 43758.547f;
  return v - std::floor(v);
}

// Only a group that was off becomes newly on; one already on keeps its phase, so its sound is not
// asked for again.
int SetPhase(int phase, bool on) {
  if (!on) return B::BLINK_OFF;
  return phase == B::BLINK_OFF ? B::BLINK_NEWLY_ON : phase;
}

// One rune serves both players: it counts if either of them holds it.
bool OwnsRune(int rune) {
  for (Player* p : {PlayerMgr::GetMainPlayer(), PlayerMgr::GetCoopPlayer()})
    if (p && p->runes[rune]) return true;
  return false;
}

B::RuneBlock* FindRuneBlock(int x, int y) {
  for (B::RuneBlock& b : B::State().runeBlock)
    if (b.x == x && b.y == y) return &b;
  return nullptr;
}

// Truncating the position and rounding the size up keeps adjoining cells from showing a gap.
void FillCell(Vector2 screenTL, float w, float h, float r, float g, float b, float a) {
  if (!Loaded::State().nullTex || !SpriteTools::State().sprite) return;
  SpriteTools::State().sprite->Draw(Loaded::State().nullTex,
                                    Rectangle(static_cast<int>(screenTL.X), static_cast<int>(screenTL.Y),
                                              static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))),
                                    Color(r, g, b, a));
}

// The two turning rune sprites of a rune block and the two small runes of
// its cell glowing in (r, g, b).
void DrawRunes(XTexture& sprites, int x, int y, float turn, float a, float r, float g, float b) {
  const float scale = ScrollManager::State().cannedDepth[0] * 0.5f;
  const Vector2 c = ScrollManager::GetScreenLocPlane(CellCentre(x, y), 0);
  sprites.Draw(c, RUNE_CELL, Vector2(scale, scale), turn, r, g, b, a);
  sprites.Draw(c, RUNE_CELL, Vector2(scale, scale), -turn, r, g, b, a);
  // The cell position picks the rune, so it stays the same from frame to frame: x 5, y 4 gives 19
  // % 10 = 9, cell 50.
  const int small = SMALL_RUNE_CELL + (x * 3 + y) % SMALL_RUNES;
  for (float dx : {-16.0f, 16.0f})
    sprites.Draw(c + Vector2(dx * ScrollManager::State().cannedDepth[0], 0), small, Vector2(scale, scale) * 0.5f, 0, r,
                 g, b, 1);
}

}  // namespace

void BlinkPlatMgr::AddRuneBlock(int x, int y, bool red) {
  RuneBlock b;
  b.x = x;
  b.y = y;
  b.red = red;
  // Starts as if no rune were held, red solid and blue absent; the map cell itself is first set by
  // Update.
  b.a = red ? 1.0f : 0.0f;
  State().runeBlock.push_back(b);
}

// Nearness of the closest player character, from 1 (near) down to 0 (far), with distances compared
// squared. Without a main player character the result is 1, even if a second player has one.
float BlinkPlatMgr::GetRuneLevel(int x, int y) {
  Player* mainP = PlayerMgr::GetMainPlayer();
  if (!mainP || !CharMgr::GetPlayerCharacter(mainP)) return 1;
  const Vector2 corner = CellCorner(x, y);
  float d = -1;
  for (Player* p : {mainP, PlayerMgr::GetCoopPlayer()}) {
    const Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
    if (!c) continue;
    float cd = Vector2::DistanceSquared(c->loc - Vector2(0, 50), corner);
    const float torch = c->buffs.GetTorch();
    // A weak torch counts as extra distance. At torch 0 the added 100000 alone brings the level to
    // 0, however close the character stands.
    if (torch < 1) cd += 100000 * (1 - torch);
    if (d < 0 || cd < d) d = cd;
  }
  if (d < 30000) return 1;
  // Linear in the squared distance: 65000 gives 35000 / 70000 = 0.5.
  if (d < 100000) return (100000 - d) / 70000;
  return 0;
}

void BlinkPlatMgr::Update(Map& map, float frameTime) {
  auto& s = State();
  // Set by DrawBlink since the last Update, when a newly lit block was on screen. This runs before
  // the phases are recomputed, so groups lit below stay newly on until a draw has seen them.
  if (s.glowBrite > 0) {
    Vector2 c = (s.glowTL + s.glowBR) * 0.5f;
    const Vector2 lo = ScrollManager::State().tL + Vector2(100, 100),
                  hi = ScrollManager::State().bR - Vector2(100, 100);
    // The sound is kept 100 units inside the view. The test guards std::clamp, whose bounds must
    // not cross, as they would in a view under 200 units wide.
    if (lo.X <= hi.X) c.X = std::clamp(c.X, lo.X, hi.X);
    if (lo.Y <= hi.Y) c.Y = std::clamp(c.Y, lo.Y, hi.Y);
    Sound::Play3DSound("dart", c, Sound::RANGE_CLOSE);
    s.glowBrite = 0;
    s.glowTL = s.glowBR = Vector2();
    for (int& p : s.mainBlinkPhase)
      if (p == BLINK_NEWLY_ON) p = BLINK_ON;
    for (int& p : s.quickBlinkPhase)
      if (p == BLINK_NEWLY_ON) p = BLINK_ON;
  }
  s.blinkPhase += BLINK_SPEED * frameTime;
  while (s.blinkPhase >= BLINK_MAX) s.blinkPhase -= BLINK_MAX;
  for (int i = 0; i < TOTAL_MAIN_BLINKS; ++i) {
    // Main groups take turns of three units: group 2 is on between 6 and 9, both ends excluded.
    const float lo = 3.0f * static_cast<float>(i);
    int& p = s.mainBlinkPhase[static_cast<size_t>(i)];
    p = SetPhase(p, s.blinkPhase > lo && s.blinkPhase < lo + 3);
  }
  for (int i = 0; i < TOTAL_QUICK_BLINKS; ++i) {
    // Quick groups are on for three units in six, shifted by one unit per group: group 1 comes on
    // at phase 3, where n is 4.
    const int n = static_cast<int>(s.blinkPhase + static_cast<float>(i)) % 6;
    int& p = s.quickBlinkPhase[static_cast<size_t>(i)];
    p = SetPhase(p, n == 0 || n == 4 || n == 5);
  }
  s.redBlockRune = OwnsRune(RUNE_RED);
  s.blueEtherRune = OwnsRune(RUNE_BLUE);

  // The rune blocks open and shut here, drawn or not.
  for (RuneBlock& b : s.runeBlock) {
    if (!map.InGrid(b.x, b.y)) continue;
    // A reference into the map, so the assignment below changes the collision itself.
    int& code = map.GetCell(b.x, b.y).col;
    const float level = GetRuneLevel(b.x, b.y);
    int want;
    if (b.red) {
      // Holding the rune makes red blocks fade as a player nears; without it they stay solid. Blue
      // blocks do the opposite and need the rune to appear at all.
      b.a = s.redBlockRune ? 1 - level : 1;
      want = b.a > 0.5f ? Map::COL_RED_BLOCK : Map::COL_RED_EMPTY;
    } else {
      b.a = s.blueEtherRune ? level : 0;
      want = b.a < 0.5f ? Map::COL_BLUE_EMPTY : Map::COL_BLUE_ETHER;
    }
    // Stopping here when nothing changed keeps the sound to the moment of opening or shutting.
    if (code == want) continue;
    const bool solid = want == Map::COL_RED_BLOCK || want == Map::COL_BLUE_ETHER;
    code = want;
    Sound::Play3DSound(solid ? "blockin" : "blockout", CellCentre(b.x, b.y), Sound::RANGE_CLOSE);
  }
}

void BlinkPlatMgr::DrawBlink(int x, int y, int type, int idx) {
  const bool main = type == TYPE_MAIN;
  if (idx < 0 || idx >= (main ? TOTAL_MAIN_BLINKS : TOTAL_QUICK_BLINKS)) return;
  auto& s = State();
  const int phase = main ? s.mainBlinkPhase[static_cast<size_t>(idx)] : s.quickBlinkPhase[static_cast<size_t>(idx)];
  if (phase == BLINK_OFF) return;
  // Phase units since the block came on, and the share of its on-time left.
  float since;
  if (main) {
    since = s.blinkPhase - 3.0f * static_cast<float>(idx);
  } else {
    // Quick group idx comes on where phase + idx is 4 modulo 6. For idx 1 at phase 5.5 this gives
    // 5.5 - 5 + 2 = 2.5; the loops bring other results into 0..6.
    since = s.blinkPhase - static_cast<float>((6 - idx) % 6) + 2;
    while (since >= 6) since -= 6;
    while (since < 0) since += 6;
  }
  const float t = (3 - since) / 3;
  float r = t, g = 0.6f + 0.4f * t, b = 1;
  // The flash starts at full strength and settles to half during the first unit.
  float f = 0.5f + (since < 1 ? 1 - since : 0);
  // In the last tenth of the on-time, 0.3 units, the block turns pure blue and fades out as a
  // warning.
  if (t < 0.1f) {
    const float fade = std::max(0.0f, t / 0.1f);
    r = g = 0;
    b *= fade;
    f *= fade;
  }
  const Vector2 centre = CellCentre(x, y);
  const Vector2 pos = ScrollManager::GetScreenLocPlane(centre, 0);
  // Done before the sheet is looked up, so the sound does not depend on the sprites being loaded.
  // The first block starts the box and later ones widen it.
  if (phase == BLINK_NEWLY_ON && OnScreen(pos, 0)) {
    if (s.glowBrite <= 0) {
      s.glowTL = s.glowBR = centre;
    } else {
      s.glowTL = Vector2(std::min(s.glowTL.X, centre.X), std::min(s.glowTL.Y, centre.Y));
      s.glowBR = Vector2(std::max(s.glowBR.X, centre.X), std::max(s.glowBR.Y, centre.Y));
    }
    s.glowBrite = 1;
  }
  XTexture* sprites = Sprites();
  if (!sprites) return;
  const float scale = ScrollManager::State().cannedDepth[0];
  const float h = 1 + 0.2f * CellNoise(x, y, s.blinkPhase);
  sprites->Draw(pos, BLOCK_CELL, Vector2(scale, scale) * 0.5f, 0, r, g, b, 1);
  sprites->Draw(pos, FLASH_CELL, Vector2(scale * 0.5f, scale * 0.5f * h), 0, 2 * r + 0.5f, 2 * g + 0.5f,
                2 * b + 0.5f, f);
  if (y % 2 == 1)
    sprites->Draw(pos + Vector2(0, 16 * scale), 0, Vector2(5, 0.5f) * scale, 0, r, g, b, 0.3f * f);
  MapMgr::State().glow.Add(GlowMgr::GLOW_LIGHTMAP, pos, f, f, f, 5);
}

void BlinkPlatMgr::DrawRedBlock(int x, int y) {
  const RuneBlock* blk = FindRuneBlock(x, y);
  // An entirely faded block draws nothing, and neither does a cell that was not registered through
  // AddRuneBlock.
  if (!blk || blk->a <= 0) return;
  const float a = blk->a;
  const float scale = ScrollManager::State().cannedDepth[0];
  const Vector2 tl = ScrollManager::GetScreenLocPlane(CellCorner(x, y), 0);
  FillCell(tl, 64 * scale, 32 * scale, 1, 0.9f, 0.8f, 0.5f * a);
  if (XTexture* sprites = Sprites()) DrawRunes(*sprites, x, y, 1 - a, a, 1, 0.2f, 0.1f);
}

void BlinkPlatMgr::DrawBlueEther(int x, int y) {
  const RuneBlock* blk = FindRuneBlock(x, y);
  if (!blk || !State().blueEtherRune) return;
  const float a = blk->a;
  const float scale = ScrollManager::State().cannedDepth[0];
  const Vector2 tl = ScrollManager::GetScreenLocPlane(CellCorner(x, y), 0);
  // The fill narrows towards the middle of the cell: at a = 0.5 it starts 16 units in and is 32
  // wide.
  FillCell(tl + Vector2(32 * (1 - a) * scale, 0), 64 * a * scale, 32 * scale, 0.7f, 0.85f, 1, 0.5f * a);
  const Vector2 c = ScrollManager::GetScreenLocPlane(CellCentre(x, y), 0);
  MapMgr::State().glow.Add(GlowMgr::GLOW_LIGHTMAP, c, 0.3f * a, 0.5f * a, a, 3);
  // The runes keep at least 0.3 opacity, so a holder of the rune can see where a distant block
  // will form.
  if (XTexture* sprites = Sprites()) DrawRunes(*sprites, x, y, a, std::max(a, 0.3f), 0.2f, 0.5f, 1);
}

// Drops the registered rune blocks together with the clock and any pending sound. Map cells are
// not restored, and rune blocks have to be added again.
void BlinkPlatMgr::Reset() { State() = BlinkPlatMgrState{}; }
