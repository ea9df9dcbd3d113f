/*
 * Backs the helpers that the particle behaviours share: random draws, angles, access to particle
 * slots and characters, strikes, motion and drawing. Slot lookups go through At and LiveChar,
 * which turn an index out of range into null, so Spawn, SameChar, Follow and TargetOf pass a
 * failed lookup on as null or false. Owner checks pair a slot with a spawn serial: BindOwner
 * stores it, and BoundOwner compares it later. The motion helpers change the record's velocity
 * first and leave the move, the loss of life and death to Age. Drawing works on the batch carried
 * by ParticleDraw, while the blend switches end and begin the shared sprite batch.
 */
#include "particles/fx/FxKit.h"

#include <algorithm>

#include "audio/Sound.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "base/Trig.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/MonsterDef.h"
#include "map/GlowMgr.h"
#include "map/MapLob.h"
#include "map/MapMgr.h"
#include "particles/BaseParticle.h"
#include "particles/HitManager.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace fx {

float Rf(float a, float b) { return Rand::GetRandomFloat(a, b); }
// The generator leaves out its upper end, so one is added: Ri(1, 4) asks for 1 to 5 and yields 1,
// 2, 3 or 4.
int Ri(int a, int b) { return Rand::GetRandomInt(a, b + 1); }
Vector2 Rv(float x0, float x1, float y0, float y1) { return Rand::GetRandomVec2(x0, x1, y0, y1); }
bool Chance(float p) { return Rand::CoinToss(p); }

// AngleOf and Heading hand the same function its points in opposite order, so one cannot stand in
// for the other.
float AngleOf(Vector2 v) { return Trig::GetAngle(Vector2(), v); }
float Heading(Vector2 v) { return Trig::GetAngle(v, Vector2()); }
// Takes off or adds one turn per pass, so 7 becomes about 0.72. The angle must be finite, since an
// infinite one would never leave the loop.
float WrapPi(float a) {
  constexpr float kPi = 3.14159265f;
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

void Sound3D(const char* cue, Vector2 at) { Sound::Play3DSound(cue, at, 0); }
void AddLight(int list, Vector2 at, float r, float g, float b, float size) {
  MapMgr::State().glow.Add(list, ScrollManager::GetScreenLoc(at, 0), r, g, b, size, 0);
}

// Checks the range and not whether the record is live, so a caller that scans slots must still
// test `exists`.
Particle* At(int pool, int slot) {
  if (pool < 0 || pool >= ParticleManager::TOTAL_LISTS) return nullptr;
  ParticleList& l = ParticleManager::State().particleList[static_cast<size_t>(pool)];
  if (slot < 0 || slot >= static_cast<int>(l.particle.size())) return nullptr;
  return &l.particle[static_cast<size_t>(slot)];
}

// Leaves rDir, aux, grounded and ownerSerial untouched; an Init that relies on them assigns them
// itself.
void Start(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner, float life) {
  p.loc = loc;
  p.traj = traj;
  p.size = size;
  p.rotation = rotation;
  p.flags = flags;
  p.owner = owner;
  p.frame = life;
  p.exists = true;
}

int ScanLimit(int pool) {
  if (pool < 0 || pool >= ParticleManager::TOTAL_LISTS) return 0;
  const ParticleList& l = ParticleManager::State().particleList[static_cast<size_t>(pool)];
  // The larger of the two counts wins, capped by the array so that a scan stays in bounds: counts
  // of 12 and 30 over 20 slots give 20.
  return std::min(std::max(l.totalParticles, l.CrowdCount()), static_cast<int>(l.particle.size()));
}

Particle* Spawn(int pool, int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) {
  return At(pool, ParticleManager::AddParticle(pool, type, loc, traj, size, rotation, flags, owner));
}

Character* LiveChar(int idx) {
  if (idx < 0 || idx >= CharMgr::MAX_CHARS) return nullptr;
  Character& c = CharMgr::State().character[idx];
  return c.exists ? &c : nullptr;
}

int SerialOf(int idx) {
  const Character* c = LiveChar(idx);
  return c ? c->spawnSerial : -1;
}

Character* SameChar(int idx, int serial) {
  Character* c = LiveChar(idx);
  // A serial of -1 means that nobody was bound, so it must not match any character.
  return c && serial >= 0 && c->spawnSerial == serial ? c : nullptr;
}

void BindOwner(Particle& p) { p.ownerSerial = SerialOf(p.owner); }

Character* BoundOwner(const Particle& p) { return SameChar(p.owner, p.ownerSerial); }

bool Follow(Particle& p, int charIdx, Vector2 offset) {
  const Character* c = LiveChar(charIdx);
  if (!c) return false;
  p.loc = c->loc + offset;
  return true;
}

void SteerToward(Vector2& traj, Vector2 from, Vector2 to, float accel, float dt) {
  const Vector2 d = to - from;
  const float len = d.Length();
  // Coinciding points have no direction, and dividing by their zero distance would spoil the
  // velocity for good.
  if (len <= 0 || !std::isfinite(len)) return;
  // Dividing by the length makes the offset a unit vector: an offset of (30, 40), accel 100 and dt
  // 0.1 add (6, 8).
  traj += d * (accel * dt / len);
}

float MoveToward(float v, float target, float step) {
  // The clamp prevents overshoot: 9 moved toward 10 by a step of 3 stops at 10.
  if (v < target) return std::min(v + step, target);
  return std::max(v - step, target);
}

int CountLiveMonsters(const char* name) {
  int n = 0;
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& c = pool[i];
    if (!c.exists) continue;
    const MonsterDef* def = c.GetDef();
    if (def && def->name == name) ++n;
  }
  return n;
}

Character* TargetOf(int idx) {
  const Character* c = LiveChar(idx);
  return c ? LiveChar(c->charAI.targetIdx) : nullptr;
}

Vector2 LobVec(Vector2 orig, Vector2 goal, float speed, float lift, float gravity, float minY) {
  if (MapMgr::Content().map) return MapLob::GetLobVec(orig, goal, speed, lift, gravity, minY, *MapMgr::Content().map);
  return Trig::GetLobVec(orig, goal, speed, lift, gravity, minY);
}

bool Strike(Particle& p) { return HitManager::CheckHit(p); }

// Puts only the location back; whatever else the strike changes on the record stays changed.
bool StrikeAt(Particle& p, Vector2 at) {
  const Vector2 was = p.loc;
  p.loc = at;
  const bool hit = Strike(p);
  p.loc = was;
  return hit;
}

bool Solid(Vector2 at, bool falling) { return CharCols::TestCol(at, falling, 0); }

void DampRise(Particle& p, float below, float rate, float dt) {
  // Vertical speeds from -50 to 50 are left alone, so the smoke keeps a slow drift instead of
  // halting.
  if (p.frame >= below) return;
  if (p.traj.Y < -50) p.traj.Y += rate * dt;
  else if (p.traj.Y > 50) p.traj.Y -= rate * dt;
}

void Age(Particle& p, float dt) {
  p.loc += p.traj * dt;
  p.frame -= dt;
  if (p.frame <= 0) p.exists = false;
}

void BloodDropMotion(Particle& p, float dt, bool late) {
  // Must come before Age, because the damping tests the life as it stood before this update. Late
  // in life, a drop still rising fast gains 1500 + 500 + 1000 = 3000 x dt.
  SlowRise(p, dt);
  p.traj.Y += 500 * dt;
  if (late && p.frame < 0.2f) p.traj.Y += 1000 * dt;
  p.rotation += p.rDir * dt;
  Age(p, dt);
}

float Tent(float life, float total, float rise, float fall) {
  float a = 1;
  // Both slopes are measured in life: a life of 0.05 of 2 with a fall of 0.1 gives 0.5. The final
  // max keeps a life outside 0..total from going negative.
  if (rise > 0) a = std::min(a, (total - life) / rise);
  if (fall > 0) a = std::min(a, life / fall);
  return std::max(a, 0.0f);
}

void DrawCell(const ParticleDraw& dc, Vector2 loc, int cell, Vector2 scale, float rotation, float r, float g, float b,
              float a, bool flip) {
  BaseParticle::DrawFromTexture(dc, loc, cell, scale, rotation, r, g, b, a,
                                flip ? FlipHorizontally : SpriteEffects_None);
}

void DrawCellScreen(const ParticleDraw& dc, Vector2 screen, int cell, Vector2 scale, float rotation, float r, float g,
                    float b, float a) {
  BaseParticle::DrawAtScreen(dc, screen, cell, scale, rotation, Color(r, g, b, a), SpriteEffects_None);
}

int LogoSheetIdx() { return Content().logos.Idx(); }

void DrawSheetCell(const ParticleDraw& dc, int sheetIdx, Vector2 loc, int cell, Vector2 scale, float rotation,
                   Color color) {
  const XTexture* const sheet = dc.Sheet(sheetIdx);
  if (!sheet) return;
  const XSprite* s = sheet->GetSprite(cell);
  if (!s) return;
  const Rectangle& src = s->srcRect;
  // The sprite's origin is stored in sheet coordinates, while the draw wants it relative to the
  // corner of the source rectangle.
  const Vector2 origin(s->origin.X - static_cast<float>(src.X), s->origin.Y - static_cast<float>(src.Y));
  DrawTexScreen(dc, sheet->GetTexture(), dc.ScreenLoc(loc), &src, origin, scale * dc.scale, rotation, color);
}

void DrawTexScreen(const ParticleDraw& dc, const Texture2D* tex, Vector2 screen, const Rectangle* src, Vector2 origin,
                   Vector2 scale, float rotation, Color color) {
  SpriteBatch* const batch = dc.batch;
  if (!tex || !batch) return;
  if (std::isnan(rotation)) rotation = 0;
  batch->Draw(tex, screen, src, color, rotation, origin, scale, SpriteEffects_None, 0);
}

void BeginAdditive() {
  if (!SpriteTools::State().sprite) return;
  // An open batch has to end before another can begin with a different blend.
  if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
  SpriteTools::BeginAdditive();
}

void BeginAlpha() {
  if (!SpriteTools::State().sprite) return;
  if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
  SpriteTools::BeginAlpha();
}

// particleType is used here as the pool's index, not as the catalogue type.
void RestorePoolBlend(const Particle& p) { ParticleManager::BeginPoolBatch(p.particleType); }

}  // namespace fx
