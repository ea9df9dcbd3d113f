/*
 * Renders each player's death statue once into a texture of its own, then draws that texture every
 * frame through a shimmering effect. A per-player flag requests the picture: ProcessVeskStatues
 * renders the flagged ones and clears the flag, and Draw raises it again when a statue has no
 * picture. Update advances the statues' clocks, which Draw turns into effect parameters. Pictures
 * sit in slots indexed by player ID, so that ID is checked before a slot is used.
 */
#include "map/VeskStatueMgr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "base/FrameClock.h"
#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "character/CharDraw.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "content/MonsterCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace {

// Picture slots are indexed by player ID, which is checked against MAX_PLAYERS only, so the two
// sizes must agree.
static_assert(VeskStatueMgrProgram::PICTURES == PlayerMgr::MAX_PLAYERS);

constexpr int kCrystalFirst = 61, kCrystalLast = 64;
// Triangle offsets are added to this point, 17 px below kFeet, so the crystals' base lies lower
// than the hero's drawing point.
const Vector2 kStand(100, 197);
// Must equal the origin Draw passes to the batch, which puts this point of the picture on the
// statue's loc.
const Vector2 kFeet(100, 180);

// Null when the index is out of range or the slot is empty; ScatterCrystals then draws nothing.
XTexture* SpritesSheet() {
  const int i = ParticleManager::Content().spritesTexIdx;
  return i >= 0 && i < static_cast<int>(Textures::State().tex.size())
             ? Textures::State().tex[static_cast<size_t>(i)].get()
             : nullptr;
}

// `count` crystals of the sprites sheet scattered over the statue's triangle
// (shrunk by `size`), at scale lo..hi and any rotation. The picture's own
// generator keeps drawing from touching the game's random numbers.
void ScatterCrystals(std::minstd_rand& rng, int count, float size, float lo, float hi) {
  XTexture* sheet = SpritesSheet();
  Texture2D* t = sheet && sheet->IsLoaded() ? sheet->GetTexture() : nullptr;
  if (!t) return;
  std::uniform_real_distribution<float> u(0, 1);
  for (int i = 0; i < count; ++i) {
    // A draw of 0.6 gives 2.4, cut to 2, so cell 63. The remainder covers a float draw rounding up
    // to 1, which would otherwise give cell 65.
    const int cell = kCrystalFirst + static_cast<int>(u(rng) * (kCrystalLast - kCrystalFirst + 1)) % 4;
    const XSprite* s = sheet->GetSprite(cell);
    const Vector2 p = VeskStatue::TrianglePoint(u(rng) * 100, u(rng) * 100) * size;
    const float scale = lo + (hi - lo) * u(rng);
    const float rot = u(rng) * 2 * std::numbers::pi_v<float>;
    // Skipped only after all of this crystal's numbers are drawn, so a missing cell doesn't shift
    // the crystals that follow.
    if (!s) continue;
    const Rectangle& src = s->srcRect;
    // The sprite's origin is in sheet coordinates, while the batch wants it relative to the source
    // rectangle's corner.
    const Vector2 origin(s->origin.X - static_cast<float>(src.X), s->origin.Y - static_cast<float>(src.Y));
    SpriteTools::State().sprite->Draw(t, kStand + p, &src, Color::White(), rot, origin, Vector2(scale),
                                      SpriteEffects_None, 0);
  }
}

// The dead hero in its recorded pose, drawn without touching its own.
void DrawHero(const Player& p) {
  // Uses the live character's definition and drawer but passes the recorded animation, key and
  // face as arguments. Without a character, a valid definition or a pose the statue shows crystals
  // alone.
  Character* c = CharMgr::GetPlayerCharacter(&p);
  const MonsterDef* kind = c ? c->GetDef() : nullptr;
  if (!kind || kind->defIdx < 0 || kind->defIdx >= static_cast<int>(CharDefMgr::State().charDefList.size())) return;
  CharDef& def = CharDefMgr::State().charDefList[static_cast<size_t>(kind->defIdx)];
  int frameIdx = 0, nextIdx = -1;
  if (!CharDraw::GetPose(def, p.veskStatueAnim, p.veskStatueKey, frameIdx, nextIdx)) return;
  c->draw.Draw(def, kFeet, 1 - p.veskStatueFace, 1, frameIdx, nextIdx, false, -1, false, false, false);
}

// Builds the picture from back to front: 24 large crystals, the hero, then 16 smaller ones in a
// tighter triangle over it. The target is created on first use and reused afterwards. It stays set
// on the device on return, so the caller has to restore the previous one.
void Prepare(Player& p, GraphicsDevice& device) {
  std::unique_ptr<RenderTarget2D>& target = VeskStatueMgr::Program().target[static_cast<size_t>(p.ID)];
  if (!target) target = std::make_unique<RenderTarget2D>(&device, VeskStatue::W, VeskStatue::W);
  device.SetRenderTarget(target.get());
  device.Clear(Color(0, 0, 0, 0));
  if (!SpriteTools::State().sprite) return;
  // The statue's place may come from a save (any finite value): the seed is
  // mixed in unsigned arithmetic from coordinates clamped to an int's range.
  auto coord = [](float v) { return static_cast<unsigned>(static_cast<int>(std::clamp(v, -1e9f, 1e9f))); };
  // Seeding from player and place gives the same crystals whenever a lost picture is rendered
  // again. The final OR keeps the seed from being zero.
  std::minstd_rand rng(
      (static_cast<unsigned>(p.ID) * 7919u + coord(p.veskStatueVec.X) * 31u + coord(p.veskStatueVec.Y)) | 1u);
  RenderTools::SetSpriteMatrix(nullptr, &device);
  SpriteTools::BeginAlpha();
  ScatterCrystals(rng, 24, 1, 0.5f, 1);
  DrawHero(p);
  // The batch may be closed once the hero is drawn, and the front crystals need it open.
  if (!SpriteTools::State().sprite->InBegin()) SpriteTools::BeginAlpha();
  ScatterCrystals(rng, 16, 0.65f, 0.25f, 0.5f);
  SpriteTools::End();
}

// "x", "y" ... as the statue shimmers at clock f; `min` the dissolve.
void SetParameters(Effect& e, const VeskStatue& s) {
  const float f = s.frame;
  const float q = std::fmod(f, 2.0f) / 2;
  // A short glint every two seconds, added to gfac: it climbs to 1.7 at 0.2 s (q = 0.1), falls
  // back to 0 at 0.4 s and stays there until the next round.
  const float g = q < 0.1f ? 17 * q : (q < 0.2f ? 17 * (0.2f - q) : 0);
  VeskStatueMgrContent& c = VeskStatueMgr::Content();
  VeskStatueMgrContent::Params& params = c.params;
  params.x(e).SetValue(-0.01f * std::cos(f));
  params.y(e).SetValue(-0.01f * std::sin(f));
  params.afac(e).SetValue(0.2f * std::cos(f) + 0.5f);
  params.mx(e).SetValue(0.01f * std::cos(0.7f * f) + 0.1f);
  params.my(e).SetValue(0.01f * std::sin(0.7f * f) + 0.1f);
  params.mfac(e).SetValue(0.2f * std::cos(0.7f * f) + 0.5f);
  params.gx(e).SetValue(-0.25f);
  params.gy(e).SetValue(0.25f);
  params.gfac(e).SetValue(0.2f * std::cos(1.1f * f) + 0.5f + g);
  // For an intact statue this is the running clock, rising from 0 after it is placed; once struck
  // it goes from 1 down to 0 over the last second.
  params.min(e).SetValue(s.destroyFrame >= 0 ? 1 - s.destroyFrame : f);
  params.NoiseTexture(e).SetValue(c.noise);
}

}  // namespace

const Texture2D* VeskStatueMgr::NoiseTexture() { return Content().noise; }

// The device is kept as the fallback for a ProcessVeskStatues call that passes null.
void VeskStatueMgr::Init(ContentManager* content, GraphicsDevice* device) {
  Content().effect = RenderTools::TryLoadEffect(content, "fx/statue");
  Content().noise = RenderTools::TryLoadTexture(content, "gfx/noise");
  Program().device = device;
}

// Drops the pictures but leaves the statues themselves alone; Draw finds the empty slots and asks
// for new ones.
void VeskStatueMgr::ReleaseTargs() {
  for (auto& t : Program().target) t.reset();
}

void VeskStatueMgr::ProcessVeskStatues(GraphicsDevice* device) {
  if (!device) device = Program().device;
  if (!device) return;
  RenderTarget2D* before = device->GetRenderTarget();
  const bool batchOpen = SpriteTools::State().sprite && SpriteTools::State().sprite->InBegin();
  // An open batch is ended before the render target changes, so its sprites land on the old
  // target. It is not reopened here.
  if (batchOpen) SpriteTools::End();
  for (Player* p : PlayerMgr::State().player) {
    if (!p || !p->needsVeskStatue || p->ID < 0 || p->ID >= PlayerMgr::MAX_PLAYERS) continue;
    Prepare(*p, *device);
    p->needsVeskStatue = false;
  }
  State().needsVeskStatue = false;
  device->SetRenderTarget(before);
  RenderTools::SetSpriteMatrix(nullptr, device);
}

void VeskStatueMgr::Update() { Update(FrameClock::State().frameTime); }

void VeskStatueMgr::Update(float frameTime) {
  // Statues of inactive players stand still: neither their clock nor a running dissolve advances.
  for (Player* p : PlayerMgr::State().player)
    if (p && p->active) p->statue.Update(frameTime, ScrollManager::State().scroll);
}

void VeskStatueMgr::Draw() {
  SpriteBatch* batch = SpriteTools::State().sprite;
  if (!batch) return;
  const float scale = ScrollManager::GetSize(0);
  Effect* const effect = Content().effect;
  for (Player* p : PlayerMgr::State().player) {
    if (!p || !p->active || !p->statue.exists || p->ID < 0 || p->ID >= PlayerMgr::MAX_PLAYERS) continue;
    RenderTarget2D* t = Program().target[static_cast<size_t>(p->ID)].get();
    if (!t) {
      // Its picture went with the device (or a loaded game brought the
      // statue back): rendered again before the next frame.
      p->needsVeskStatue = true;
      State().needsVeskStatue = true;
      continue;
    }
    // Every statue gets a batch of its own, since the effect is shared and its parameters differ
    // with each statue's clock.
    if (batch->InBegin()) SpriteTools::End();
    if (effect) SetParameters(*effect, p->statue);
    RenderTools::SetSpriteMatrix(effect, batch->Device());
    SpriteTools::BeginAlpha(effect);
    batch->Draw(t, ScrollManager::GetScreenLoc(p->statue.loc, 0), nullptr, Color::White(), 0, Vector2(100, 180),
                Vector2(scale), SpriteEffects_None, 0);
    SpriteTools::End();
    // Unbinds the noise from the shared effect after the draw; SetParameters sets it again before
    // the next statue.
    if (effect)
      if (EffectParameter* n = effect->Parameters.Find("NoiseTexture")) n->SetValue(static_cast<Texture2D*>(nullptr));
  }
}
