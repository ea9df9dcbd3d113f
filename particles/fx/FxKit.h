#pragma once
// The toolkit every behaviour of the effect library is written with. A
// behaviour keeps no state of its own (ParticleCatalog holds one instance per
// type); everything here works on the Particle record or on plain values, and
// nothing allocates.
//
// Conventions the behaviours share:
//   - `frame` is the life left in seconds; base ageing is location +=
//     velocity x dt, life -= dt, death at life <= 0 (BaseParticle::Update).
//   - "every 1/N s" is a tick of the life: the whole part of life x N
//     (truncated toward zero) differs before and after the update (Tick).
//   - "life crosses T" means it was above T before and is at or below T
//     after (Crossed).
//   - random ranges a..b are uniform in [a, b); integer ranges are inclusive.
//   - cells are cells of the "sprites" sheet, drawn at the world point's
//     screen place on the characters' depth plane and scaled by that plane's
//     depth factor (DrawCell); colour components outside 0..1 are clamped by
//     Color itself.
#include <cmath>

#include "base/SheetHandle.h"
#include "particles/Particle.h"
#include "platform/math/Color.h"
#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

class Character;
class Texture2D;
struct ParticleDraw;

namespace fx {

// --- life ticks -----------------------------------------------------------

// True when the whole part of life x perSecond changed between `before` and
// `after` (one tick of a 1/perSecond s clock that runs on the life).
inline bool Tick(float before, float after, float perSecond) {
  return std::trunc(before * perSecond) != std::trunc(after * perSecond);
}
// True when the life went from above `t` to at or below it.
inline bool Crossed(float before, float after, float t) { return before > t && after <= t; }

// --- random ranges (the game's one generator) ---------------------------

// Uniform in [a, b).
float Rf(float a, float b);
// Uniform integer in [a, b], both ends included.
int Ri(int a, int b);
// (Rf(x0, x1), Rf(y0, y1)), X drawn first.
Vector2 Rv(float x0, float x1, float y0, float y1);
// True with probability p.
bool Chance(float p);
// (Rf(-r, r), Rf(-r, r)).
inline Vector2 Spread(float r) { return Rv(-r, r, -r, r); }

// --- angles ----------------------------------------------------------------

// The direction of a velocity in the game's angle convention
// (Trig::GetAngle from the origin).
float AngleOf(Vector2 v);
// (cos a, sin a).
inline Vector2 Dir(float a) { return Vector2(std::cos(a), std::sin(a)); }
// The heading of a vector in [0, 2 pi): Dir(Heading(v)) points along v
// (Trig::GetAngle(v, origin); 0 for the zero vector).
float Heading(Vector2 v);
// An angle brought into -pi..pi by whole turns.
float WrapPi(float a);

// --- spawning ------------------------------------------------------------

// What most Inits do: store location, velocity, size, rotation, flags and
// owner, set the life, and make the record live.
void Start(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner, float life);

// Spawns into pool 0..7 and returns the new live record, or null when the
// pool is full, the type is unknown or its Init left no live record.
Particle* Spawn(int pool, int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner);
// The record in `slot` of `pool`, or null when either is out of range.
Particle* At(int pool, int slot);
// One past the last slot of the pool that can hold a live record, also in
// the middle of the pool's update pass (when its mark is being rebuilt).
int ScanLimit(int pool);

// --- sub-steps -------------------------------------------------------------

// Runs step(i) n times in one update (i = 0..n-1). With stopWhenDead the run
// ends as soon as the record is no longer live.
template <class Step>
void SubSteps(Particle& p, int n, bool stopWhenDead, Step&& step) {
  for (int i = 0; i < n; ++i) {
    if (stopWhenDead && !p.exists) return;
    step(i);
  }
}

// --- characters -------------------------------------------------------------

// The live character in slot idx, or null (no pool, out of range, free slot).
Character* LiveChar(int idx);
// The serial of the live character in slot idx, -1 when none.
int SerialOf(int idx);
// The live character in slot idx if it is still the one with this spawn
// serial (a slot reused by a newcomer answers null).
Character* SameChar(int idx, int serial);
// Remembers who the owner is now (Particle::ownerSerial); call in Init.
void BindOwner(Particle& p);
// The owner while it is still the character bound at spawn, else null.
Character* BoundOwner(const Particle& p);
// Moves the record to the character's location + offset; false (and the
// record stays) when that character is not live.
bool Follow(Particle& p, int charIdx, Vector2 offset);
// Turns a velocity toward a point: adds accel x dt along the unit vector
// from `from` to `to` (nothing when the points coincide).
void SteerToward(Vector2& traj, Vector2 from, Vector2 to, float accel, float dt);
// v moved toward target by at most step (step >= 0).
float MoveToward(float v, float target, float step);
// How many live characters of the monster kind `name` there are.
int CountLiveMonsters(const char* name);
// The AI target of the live character in slot idx, or null.
Character* TargetOf(int idx);
// The launch velocity of a lob from orig at goal (Trig::GetLobVec), over
// the current map's terrain when there is a map.
Vector2 LobVec(Vector2 orig, Vector2 goal, float speed, float lift, float gravity, float minY);
// Solid map at a point (CharCols::TestCol, no drop-through timer); the
// falling test also counts one-way ledges.
bool Solid(Vector2 at, bool falling = false);

// --- strikes ---------------------------------------------------------------

// HitManager::CheckHit on the record.
bool Strike(Particle& p);
// A strike tested with the record moved to `at` for the test only.
bool StrikeAt(Particle& p, Vector2 at);

// --- motions ---------------------------------------------------------------

// The smoke damping: while life < below, a vertical speed under -50 gains
// rate x dt and one over 50 loses it.
void DampRise(Particle& p, float below, float rate, float dt);
// The blood drop motion of spurts, splashes, globs and sprays: while life <
// 0.5 and velocity Y < -50, velocity Y += 1500 x dt; velocity Y += 500 x dt
// (and 1000 x dt more while life < 0.2 when `late` is set); rotation +=
// rDir x dt; base ageing. The caller handles the crossing of 0.2.
void BloodDropMotion(Particle& p, float dt, bool late);
// While life < 0.5 a rise faster than 50 px/s is slowed by 1500 x dt (the
// smoke damping, upward only).
inline void SlowRise(Particle& p, float dt) {
  if (p.frame < 0.5f && p.traj.Y < -50) p.traj.Y += 1500 * dt;
}
// The gentle sink of motes and bone dust: the slow rise with 15 x dt, then
// velocity Y += 5 x dt.
inline void Settle(Particle& p, float dt) {
  if (p.frame < 0.5f && p.traj.Y < -50) p.traj.Y += 15 * dt;
  p.traj.Y += 5 * dt;
}
// Base ageing (location, life, death at life <= 0).
void Age(Particle& p, float dt);
// Ends the record at once (life -1).
inline void Kill(Particle& p) {
  p.frame = -1;
  p.exists = false;
}

// --- sound and light ------------------------------------------------------

// A sound cue at the world point (Sound::Play3DSound with range 0).
void Sound3D(const char* cue, Vector2 at);
// A scene light of list `list` (0 the light map, 1 the halos) at the world
// point's screen place, when the map has its glow manager.
void AddLight(int list, Vector2 at, float r, float g, float b, float size);

// --- drawing ---------------------------------------------------------------

// The grown size of puffs: size + (1 - life) x 0.1.
inline float Grown(const Particle& p) { return p.size + (1 - p.frame) * 0.1f; }
// Alpha that rises from 0 over `rise` seconds after birth (life = total) and
// falls to 0 over the last `fall` seconds: min(1, (total - life) / rise,
// life / fall). A zero rise or fall leaves that side at 1.
float Tent(float life, float total, float rise, float fall);
// The drawing calls take `dc`, what the pass draws with (the behaviour's
// Draw is handed it).
// A cell of the "sprites" sheet at the world point, depth-scaled; `flip`
// mirrors it horizontally.
void DrawCell(const ParticleDraw& dc, Vector2 loc, int cell, Vector2 scale, float rotation, float r, float g, float b,
              float a, bool flip = false);
inline void DrawCell(const ParticleDraw& dc, Vector2 loc, int cell, float scale, float rotation, float r, float g,
                     float b, float a, bool flip = false) {
  DrawCell(dc, loc, cell, Vector2(scale), rotation, r, g, b, a, flip);
}
// A cell at a screen point, not depth-scaled (interface-like marks).
void DrawCellScreen(const ParticleDraw& dc, Vector2 screen, int cell, Vector2 scale, float rotation, float r, float g,
                    float b, float a);
// Switches the open sprite batch to additive blending (a behaviour drawing
// glowing parts from an alpha or subtractive pool).
void BeginAdditive();
// Switches the open sprite batch to alpha blending.
void BeginAlpha();
// Cell `cell` of another sheet (by its Textures index; nothing for -1 or a
// sheet not loaded) at the world point, depth-scaled like DrawCell.
void DrawSheetCell(const ParticleDraw& dc, int sheetIdx, Vector2 loc, int cell, Vector2 scale, float rotation,
                   Color color);
// The Textures index of the logo pieces' sheet, -1 when absent.
int LogoSheetIdx();
// The current content's lookups.
struct KitContent;
KitContent& Content();
// A rectangle of a texture (null: nothing) at a screen point, the scale taken
// as it is; a null `src` draws the whole texture.
void DrawTexScreen(const ParticleDraw& dc, const Texture2D* tex, Vector2 screen, const Rectangle* src, Vector2 origin,
                   Vector2 scale, float rotation, Color color);
// Ends whatever batch is open and begins the one of the record's own pool
// again (after BeginAdditive).
void RestorePoolBlend(const Particle& p);

// --- map blood -------------------------------------------------------------

// Map blood marks: kind 3 red, 6 goo, 8 demon.
constexpr int MAP_BLOOD_RED = 3;
constexpr int MAP_BLOOD_GOO = 6;
constexpr int MAP_BLOOD_DEMON = 8;
// Where marks go: the map blood pass's Add (set by the shell; tests may
// install a counter). Null: marks are dropped.
inline int (*addMapBlood)(Vector2 loc, int kind) = nullptr;
inline void AddBloodMark(Vector2 loc, int kind) {
  if (addMapBlood) addMapBlood(loc, kind);
}

// The logo pieces' sheet, looked up once per sheet list.
struct KitContent {
  SheetHandle logos{"logosegs"};
  bool operator==(const KitContent&) const = default;
};

}  // namespace fx
