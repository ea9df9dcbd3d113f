/*
 * Implements coins, shrine and rune glows, spell effects, the fast-travel door and the upgrade
 * aura as particle behaviours. RegisterGlows puts one shared instance of each into the catalogue,
 * so whatever varies per particle lives in the record: Init often moves the incoming flags to
 * `aux` and reuses `flags` for a random cell. Update ages the record and, in the emitting kinds,
 * spawns others on ticks of the life; Draw derives colour, size and alpha from the life left.
 * Effects tied to a character store its spawn serial in `aux` and check it before using the
 * owner's slot again.
 */
#include "particles/fx/GlowFx.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "audio/Sound.h"
#include "base/Loaded.h"
#include "base/Saturate.h"
#include "base/Trig.h"
#include "character/CharCols.h"
#include "character/Character.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "particles/BaseParticle.h"
#include "particles/CharSerial.h"
#include "particles/HitManager.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/QuakeManager.h"

namespace fx {

// The result is a column of 128 pixel icons that RuneGlow turns into a source rectangle: kind 0
// gives column 3, thus x = 384 + 3 x 128 = 768.
int RuneIconColumn(int kind) {
  switch (kind) {
    case 0: return 3;
    case 2: return 0;
    case 3: return 2;
    default: return 1;  // 1, 11 and any kind without an icon of its own
  }
}

namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2 * kPi;

// The tent alpha of length L: life while life <= L/2, else L - life.
float TentOf(const Particle& p, float length) { return Tent(p.frame, length, 1, 1); }
// Ids for which Beam and Motes use their green colour ramp instead of the blue to red one.
bool PoisonSpell(int id) { return id == 26 || id == 27 || id == 39; }

// GOLD: a coin that waits (invisible), pops out, falls, lands and waits to
// be picked up. `flags` is the amount, `size` the longest wait.
class Gold : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    // Each draw has its own statement because C++ does not fix the order in which arguments are
    // evaluated, and the order decides which value each draw gets. The wait is added on top of a
    // life of 10: a draw of 1.3 gives 11.3, and the coin shows up after 1.3 s.
    const auto draw0 = Rf(0, std::max(size, 0.0f));
    const auto draw1 = Rf(0, kTwoPi);
    Start(p, loc, traj, size, draw1, flags, owner, 10 + draw0);
    p.rDir = Rf(-10, 10);
    p.grounded = false;
  }
  void Update(Particle& p, float dt) override {
    const Vector2 before = p.loc;
    const float l0 = p.frame;
    const bool waiting = l0 > 10;
    if (waiting || p.grounded) {
      // Age moves the record by its velocity, so a waiting or landed coin needs it cleared on
      // every update.
      p.traj = Vector2();
    } else {
      p.traj.Y += 2500 * dt;
      p.rotation += p.rDir * dt;
    }
    Age(p, dt);
    if (!waiting && !p.grounded && Tick(l0, p.frame, 60)) {
      const auto draw0 = Rf(0, 0.5f);
      const auto draw1 = Rf(-100, 0);
      const auto draw2 = Rv(-10, 10, -10, 10);
      // Spawn can return null when the pool is full. A life of 0.2 to 0.25 starts at or past the
      // peak of the glow's 0.5 s tent, so these sparks only fade.
      if (Particle* g = Spawn(PM::FORE_ADD, PC::GOLD_GLOW, p.loc + draw2, Vector2(-10, draw1), draw0, 0, -1, -1))
        g->frame = Rf(0.2f, 0.25f);
    } else if (p.grounded && Tick(l0, p.frame, 30) && Chance(0.1f)) {
      // Thirty ticks a second at a chance of 0.1 make about three sparkles a second on a resting
      // coin.
      const auto draw0 = Rf(0, 0.5f);
      const auto draw1 = Rv(-10, 10, -5, 5);
      Spawn(PM::FORE_ADD, PC::GOLD_GLOW, p.loc + draw1, Vector2(), draw0, 0, -1, -1);
    }
    // The pop is given as the wait ends and moves the coin from the next update on. A coin born
    // with a life of exactly 10 never crosses it and keeps the velocity it was spawned with.
    if (Crossed(l0, p.frame, 10)) p.traj = Rv(-40, 40, -800, 0);
    if (!p.exists) return;
    // The falling test makes one-way ledges count as ground. The ground is looked up from the
    // place before the move, since the new one is already inside the map, and a few pixels of
    // scatter keep coins from lining up.
    if (!p.grounded && p.frame <= 10 && Solid(p.loc, true)) {
      p.loc = before;
      p.loc.Y = CharCols::GetGround(before) + Rf(-4, 4);
      p.rotation = 0;
      p.grounded = true;
      return;
    }
    if (p.grounded) Collect(p);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    if (p.frame > 10) return;
    float a = 1;
    // Fades in over the first 0.1 s after the wait (a life of 9.95 gives 0.5) and out over the
    // last half second.
    if (p.frame > 9.9f) a = (10 - p.frame) * 10;
    else if (p.frame < 0.5f) a = p.frame * 2;
    DrawCell(dc, p.loc, 113, Vector2(0.9f, 0.405f), p.rotation, 1, 1, 0.25f, a);
    DrawCell(dc, p.loc, 0, 2, 0, 1, 1, 0.5f, 0.1f * a);
  }

 private:
  // Every player whose character stands on the coin gets the whole amount:
  // co-op partners each keep their own purse, and one reaching the coin a
  // frame later must not lose out to the other.
  static void Collect(Particle& p) {
    bool taken = false;
    for (int i = 0; i < PlayerMgr::MAX_PLAYERS; ++i) {
      Player* pl = PlayerMgr::State().player[i];
      if (!pl) continue;
      const Character* c = LiveChar(pl->charIdx);
      // The character must also name this player as its own, or a slot since given to another
      // would collect for them.
      if (!c || c->playerIdx != i) continue;
      const Vector2 d = c->loc - p.loc;
      // The bounds are strict and differ above and below the coin.
      if (!(d.X > -GOLD_REACH_X && d.X < GOLD_REACH_X && d.Y > -GOLD_REACH_UP && d.Y < GOLD_REACH_DOWN)) continue;
      // A save may hold any gold up to its limit: the sums stop there.
      const auto add = [&](int v) { return Saturate::AddAmount(v, p.flags, Player::MAX_AMOUNT); };
      pl->gold = add(pl->gold);
      // While the gain display is still running, new gold joins its sum; otherwise it starts
      // afresh. Picking up 20 and soon after 30 shows 50, but 30 once the display has run out.
      pl->drawGoldAdd = pl->drawGoldAddFrame <= 0 ? p.flags : add(pl->drawGoldAdd);
      pl->drawGoldAddFrame = GOLD_ADD_SHOW;
      for (int k = 0; k < 5; ++k) {
        const auto draw0 = Rf(0, 0.85f);
        const auto draw1 = Rf(-100, 0);
        const auto draw2 = Rv(-10, 10, -10, 10);
        if (Particle* g = Spawn(PM::FORE_ADD, PC::GOLD_GLOW, p.loc + draw2, Vector2(0, draw1), draw0, 0, -1, -1))
          g->frame = Rf(0.2f, 0.25f);
      }
      taken = true;
    }
    // The coin ends after the loop, so a player found early does not keep the later ones from
    // being paid.
    if (taken) p.exists = false;
  }
};

// GOLD_GLOW: a sparkle cross.
class GoldGlow : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    // The velocity and size come from the spawner, which may also shorten this life afterwards, as
    // Gold does.
    Start(p, loc, traj, size, Rf(0, kTwoPi), flags, owner, 0.5f);
    p.rDir = Rf(-10, 10);
  }
  void Update(Particle& p, float dt) override {
    p.rotation += p.rDir * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // The tent over 0.5 s peaks at 0.25, so the two arms reach an alpha of 0.5 and the round core
    // 0.25.
    const float a = 2 * TentOf(p, 0.5f);
    DrawCell(dc, p.loc, 0, Vector2(1, 0.1f) * p.size, p.rotation, 1, 0.8f, 0.25f, a);
    DrawCell(dc, p.loc, 0, Vector2(0.1f, 1) * p.size, p.rotation, 1, 0.8f, 0.25f, a);
    DrawCell(dc, p.loc, 0, p.size, p.rotation, 1, 0.8f, 0.25f, a * 0.5f);
  }
};

// IVRENHOLD_GLOW: a shrine's halo; `aux` is the colour kind the shrine sets.
class IvrenholdGlow : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2, float size, float rotation, int, int owner) override {
    // The incoming velocity and flags are ignored; `flags` becomes a random cell from 1 to 4.
    Start(p, loc, Vector2(), size, rotation, Ri(1, 4), owner, 0.5f);
    // Until the spawner sets a kind, -1 selects the default warm colour in Draw.
    p.aux = -1;
  }
  void Update(Particle& p, float dt) override {
    TrimFrame(p, dt);
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float a = TentOf(p, 0.5f);
    float r = 1, g = 0.8f, b = 0.6f, a1 = 0.5f * a, a2 = 0.25f * a;
    if (p.aux == 4) r = 0.6f, g = 1, b = 0.8f, a1 = 0.25f * a, a2 = 0.125f * a;
    else if (p.aux == 1) r = 0.6f, g = 0.8f, b = 1, a1 = 0.25f * a, a2 = 0.25f * a;
    DrawCell(dc, p.loc, p.flags, p.size, p.rotation, r, g, b, a1);
    // This thin upright streak keeps a fixed angle while the halo itself uses the record's
    // rotation.
    DrawCell(dc, p.loc, p.flags, Vector2(0.1f, 2) * p.size, 0.5f, r, g, b, a2);
  }
};

// IVRENHOLD_BEAM and SPELL_FIRE: a streak as long as its speed (`size`);
// the spell fire keeps its spell id in `aux` and takes its colour from it.
class Beam : public BaseParticle {
 public:
  explicit Beam(bool spell) : spell_(spell) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float, float rotation, int flags, int owner) override {
    // The size passed in is ignored in favour of the speed: 100 px/s is drawn 100 x 0.02 = 2 wide,
    // and a beam without velocity has no width. Since `flags` takes the random cell, the spell id
    // has to move to `aux`.
    Start(p, loc, traj, traj.Length(), rotation, spell_ ? Ri(41, 49) : Ri(1, 4), owner, 2);
    if (spell_) p.aux = flags;
  }
  void Update(Particle& p, float dt) override {
    TrimFrame(p, dt);
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Rises for the first half second and falls over the remaining 1.5 s; both branches give 0.5
    // at a life of 1.5, so the peak is 0.75 without a jump.
    const float a = (p.frame <= 1.5f ? p.frame / 3 : 2 - p.frame) * 1.5f;
    float r = 1, g = 0.8f, b = 0.6f;
    if (spell_) {
      // v runs from 1 down to 0. Poison ids go from (0.5, 1, 0.2) to (1, 0, 0.2), others from blue
      // (0, 0.2, 1) to red (1, 0.2, 0).
      const float v = p.frame / 2;
      if (PoisonSpell(p.aux)) r = 1 - v * 0.5f, g = v, b = 0.2f;
      else r = 1 - v, g = 0.2f, b = v;
    }
    DrawCell(dc, p.loc, p.flags, Vector2(p.size * 0.02f, 0.2f), p.rotation, r, g, b, a);
  }

 private:
  bool spell_;
};

// SPELL_SMOKE, PICKUP_SMOKE and PICKUP_GLOW: rising motes.
enum class Mote { SpellSmoke, PickupSmoke, PickupGlow };
class Motes : public BaseParticle {
 public:
  explicit Motes(Mote kind) : kind_(kind) {}
  // Only the glow draws a random rotation; the smokes keep the one passed in. The flags are stored
  // for spell smoke alone, because Draw reads `aux` for no other kind.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    const bool glow = kind_ == Mote::PickupGlow;
    const auto draw0 = Rf(0.5f, 1);
    const auto draw1 = glow ? Ri(1, 4) : Ri(41, 49);
    const auto draw2 = glow ? Rf(0, kTwoPi) : rotation;
    Start(p, loc, traj, size, draw2, draw1, owner, draw0);
    p.rDir = Rf(-2, 2);
    if (kind_ == Mote::SpellSmoke) p.aux = flags;
  }
  void Update(Particle& p, float dt) override {
    if (kind_ != Mote::SpellSmoke) TrimFrame(p, dt);
    if (kind_ == Mote::PickupGlow) {
      // Settle adds a steady small sink, while SlowRise merely brakes a fast rise late in life.
      Settle(p, dt);
    } else {
      SlowRise(p, dt);
    }
    p.rotation += p.rDir * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    switch (kind_) {
      case Mote::SpellSmoke:
        // Lives start between 0.5 and 1, so the life doubles as a colour ramp: poison loses its
        // green, and the other ids turn from blue toward red as they fade.
        if (PoisonSpell(p.aux))
          DrawCell(dc, p.loc, p.flags, Grown(p), p.rotation, 0.5f, 0.5f + l * 0.5f, 0, l);
        else
          DrawCell(dc, p.loc, p.flags, Grown(p), p.rotation, 1 - l, l * 0.55f, l, l * 0.85f);
        return;
      case Mote::PickupSmoke:
        DrawCell(dc, p.loc, p.flags, Grown(p), p.rotation, 0.6f, l * 0.55f, l * 0.4f, l * 0.85f);
        return;
      case Mote::PickupGlow:
        // At 1.65 times the life, alpha exceeds 1 and is clamped until the life drops to about
        // 0.6, so the line holds full strength before fading.
        DrawCell(dc, p.loc, p.flags, Vector2(1, 0.05f) * Grown(p), p.rotation, 0.6f, l * 0.55f, l * 0.4f, l * 1.65f);
        return;
    }
  }

 private:
  Mote kind_;
};

// DOOR_GLOW and OBELISK_GLOW: still glows in the tent alpha.
class StillGlow : public BaseParticle {
 public:
  explicit StillGlow(bool door) : door_(door) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    // A door glow picks its own size and stands still, whatever the spawner passes; the obelisk's
    // keeps both.
    if (door_) Start(p, loc, Vector2(), Rf(1, 3), rotation, flags, owner, 0.5f);
    else Start(p, loc, traj, size, rotation, flags, owner, 0.5f);
  }
  void Update(Particle& p, float dt) override {
    if (!door_) TrimFrame(p, dt);
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Five times a peak of 0.25 is 1.25, which clamps to full alpha while the life is between 0.3
    // and 0.2. The door's angle is mirrored outdoors.
    if (door_)
      DrawCell(dc, p.loc, 0, Vector2(p.size, 0.25f), PM::State().indoors ? p.rotation : -p.rotation, 1, 0.8f, 0.6f,
               5 * TentOf(p, 0.5f));
    else
      DrawCell(dc, p.loc, 0, p.size, p.rotation, 1, 0.1f, 1, 2 * TentOf(p, 0.5f));
  }

 private:
  bool door_;
};

// SPELL_BLADE: the storm spell's slash flash sweeping across its point.
class SpellBlade : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    const auto draw0 = Ri(5, 8);
    const auto draw1 = Rf(0, kTwoPi);
    Start(p, loc, traj, size, draw1, draw0, owner, 0.25f);
  }
  void Update(Particle& p, float dt) override {
    SlowRise(p, dt);
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // The factor runs from 0.125 to -0.125 as the life runs out, so the flash sweeps from 300 px
    // on one side of the point to 300 px on the other, and the second cell half as far.
    const Vector2 o = Dir(p.rotation) * (p.frame - 0.125f);
    const float a = 8 * TentOf(p, 0.25f);
    DrawCell(dc, p.loc + o * 2400, 0, Vector2(1, 0.1f), p.rotation, 1, 1, 1, a);
    // The inner cell appears in the middle half of the life, when `a` passes 0.5, and its alpha is
    // stretched back to 0..1.
    if (a - 0.5f > 0) DrawCell(dc, p.loc + o * 1200, p.flags, Vector2(1, 0.2f), p.rotation, 1, 1, 1, (a - 0.5f) * 2);
  }
};

// RUNE_GLOW: the turning circle of a rune with its kind's icon going round.
class RuneGlow : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    // There is no Update here, so the base ageing runs the one second life.
    Start(p, loc, traj, size, rotation, flags, owner, 1);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    const int col = RuneIconColumn(p.flags);
    const float g = p.flags == 11 ? 0 : 0.5f, b = p.flags == 11 ? 0 : 1;
    // Fades in over 0.1 s and out over 0.9 s; both sides give 1 at a life of 0.9.
    const float a = l <= 0.9f ? l / 0.9f : (1 - l) / 0.1f;
    const Vector2 centre = p.loc + Vector2(0, -40);
    const int logos = LogoSheetIdx();
    DrawSheetCell(dc, logos, centre, 18, Vector2(1), l * 0.5f, Color(1.0f, g, b, a));
    // Opposite signs of the life make the two small rings turn against each other.
    DrawSheetCell(dc, logos, centre, 10, Vector2(0.3f), l, Color(1.0f, g, b, a));
    DrawSheetCell(dc, logos, centre, 11, Vector2(0.3f), -l, Color(1.0f, g, b, a));
    const Rectangle icon(384 + 128 * col, 2432, 128, 128);
    for (int k = 0; k < 8; ++k) {
      // Eight places an eighth of a turn apart, 100 px from the centre; as the life falls from 1
      // to 0 the whole circle turns by one radian.
      const Vector2 at = centre + Dir(l + k / 8.0f * kTwoPi) * 100;
      // Each icon starts 0.01 s after the one before it, so the last lags by 0.07 s. Outside 0 to
      // 0.8 it is skipped.
      const float t = 1 - (l + 0.01f * k);
      if (!(t > 0 && t < 0.8f)) continue;
      // Climbs to 1 in the first 0.1 s, then falls evenly: t = 0.5 gives 0.5.
      const float s = t >= 0.1f ? (0.9f - t) / 0.8f : t / 0.1f;
      DrawCell(dc, at, 0, 1.25f, 0, 1, 0, b, s * 0.5f * l);
      DrawTexScreen(dc, InterfaceRender::State().itemsTex, dc.ScreenLoc(at), &icon, Vector2(64, 64),
                    Vector2(0.5f * dc.scale), 0, Color(s, s, s, s * l));
      if (s > 0.8f) {
        // Near its peak the icon gets an extra white flash, rescaled so that 0.8 gives 0 and 0.9
        // gives 0.5.
        const float v = (s - 0.8f) * 5;
        DrawCell(dc, at, 0, 1, 0, v, v, v, v * l);
      }
    }
  }
};

// JUMP_GLOW: a streak that fades in and slows down; `aux` is its colour kind
// and `rDir` the fade-in ramp.
class JumpGlow : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    const auto draw0 = Rf(0.5f, 1);
    const auto draw1 = Ri(16, 18);
    // The rotation follows the velocity, and the one passed in is dropped.
    Start(p, loc, traj, size, Trig::GetAngle(traj, Vector2()), draw1, owner, draw0);
    p.aux = flags;
    p.rDir = 0;
  }
  void Update(Particle& p, float dt) override {
    // Reaches 1 after 0.1 s and stays there, which gives a fade-in that does not depend on the
    // random life.
    p.rDir = std::min(p.rDir + 10 * dt, 1.0f);
    const float l0 = p.frame;
    Age(p, dt);
    // Braking in halves on ticks of the life: 800 px/s becomes 400, then 200.
    if (Tick(l0, p.frame, 7)) p.traj *= 0.5f;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float ramp = p.rDir, a = ramp * p.frame;
    float r = 1, g = 0.3f, b = 1;
    // Kinds up to 1 are red and kind 10 is white; the rest keep the pink default.
    if (p.aux <= 1) g = 0, b = 0;
    else if (p.aux == 10) g = 1;
    DrawCell(dc, p.loc, p.flags, Vector2(1, 0.1f) * p.size, p.rotation, r, g, b, 2 * a);
    if (ramp < 0.5f) {
      // A white flash in the first 0.05 s, strongest when the ramp reaches 0.1, that is 0.01 s in.
      const float f = ramp < 0.1f ? ramp / 0.1f : (0.5f - ramp) / 0.4f;
      DrawCell(dc, p.loc, 0, Vector2(1.2f, 0.4f) * p.size, p.rotation, 1, 1, 1, f);
    }
  }
};

// DESECRATION_GLOW: the burst's widening ring.
class DesecrationGlow : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2, float, float, int flags, int owner) override {
    Start(p, loc, Vector2(), 1, 0, flags, owner, 3);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Starts near 0.6 and falls evenly over 3 s; the next line adds a 0.1 s fade-in so that the
    // ring does not pop up.
    float a = p.frame / 3 * 0.6f;
    if (p.frame > 2.9f) a *= (3 - p.frame) / 0.1f;
    // The scale grows from 2 at birth to 8 at the end; the stored size plays no part.
    DrawCell(dc, p.loc, 0, (4 - p.frame) * 2, 0, 0.6f, 1, 1, a);
  }
};

// DESECRATION_BIT: shoots out, then lingers below 0.4 s of life.
class DesecrationBit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    const auto draw0 = Rf(0.5f, 1);
    const auto draw1 = Ri(41, 49);
    // Starts a tenth of a second along its path: a velocity of 1000 px/s begins 100 px out.
    Start(p, loc + traj * 0.1f, traj, size, Trig::GetAngle(traj, Vector2()), draw1, owner, draw0);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    p.loc += p.traj * dt;
    // Below 0.4 the life drains at a tenth of the rate, so the remainder lasts about 4 s. Testing
    // the old life lets the update that crosses the limit still run at full rate.
    p.frame -= l0 < 0.4f ? 0.1f * dt : dt;
    if (Crossed(l0, p.frame, 0.4f)) p.traj *= 0.1f;
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    float x = 1;
    // The streak shrinks from full length to a fifth between 0.4 and 0.35; a life of 0.375 gives
    // 0.6. At the slowed rate this takes half a second.
    if (p.frame < 0.35f) x = 0.2f;
    else if (p.frame < 0.4f) x = 0.2f + (p.frame - 0.35f) / 0.05f * 0.8f;
    DrawCell(dc, p.loc, p.flags, Vector2(x, 0.2f) * 1.5f, PM::State().indoors ? p.rotation : -p.rotation, 0.6f, 1, 1,
             p.frame * 2);
  }
};

// EYE_GLOW: a glare from the owner's head toward the point in `traj`;
// `rotation` is how far along it is drawn, drifting at `rDir`; `aux` is the
// owner's spawn serial.
class EyeGlow : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    const auto draw0 = Ri(41, 49);
    const auto draw1 = Rf(0.1f, 0.9f);
    // `traj` holds a world point and not a velocity, so Update must not call Age, which would add
    // it to the location.
    Start(p, loc, traj, size, draw1, draw0, owner, 0.5f);
    p.rDir = Rf(-1, 1);
    p.aux = SerialOf(owner);
  }
  void Update(Particle& p, float dt) override {
    p.rotation = std::clamp(p.rotation + p.rDir * dt, 0.1f, 0.9f);
    // Once the owner is gone the glare stays at its last origin and runs out its life there.
    if (KeepOwner(p, p.aux)) Follow(p, p.owner, Vector2(0, -70));
    p.frame -= dt;
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Interpolates between the head and the point: at 0.1 the glare sits near the owner, at 0.9
    // near the target.
    DrawCell(dc, p.loc + (p.traj - p.loc) * p.rotation, p.flags, Vector2(1.2f, 0.5f) * p.size,
             Trig::GetAngle(p.traj, p.loc), 1, 1, 1, TentOf(p, 0.5f));
  }
};

// NIGHTMARESCREAM_FARM: strikes around the caster ten times a second and
// throws its bits; never drawn.
class ScreamFarm : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2, float, float rotation, int flags, int owner) override {
    Start(p, loc, Vector2(), Rf(1, 3), rotation, flags, owner, 1);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    // The strike is tied to ticks of the life, so the rate of hits does not follow the frame rate;
    // an update gives at most one.
    if (Tick(l0, p.frame, 10)) HitManager::CheckHit(p);
    if (Tick(l0, p.frame, 60)) {
      // Indexed by the kind that is passed on as flags: ScreamBit colours and shapes itself by it,
      // so the order here must agree with its Draw.
      static constexpr int kPools[3] = {PM::BACK_REFRACT, PM::FORE_SUB, PM::BACK_ADD};
      for (int kind = 0; kind < 3; ++kind) {
        const float a = Rf(0, kTwoPi);
        const Vector2 v = Dir(a) * 2500;
        // Bits start 2500 x 0.025 = 62.5 px from the centre.
        Spawn(kPools[kind], PC::NIGHTMARESCREAM_BIT, p.loc + v * 0.025f, v, 1, a, kind, p.owner);
      }
    }
    QuakeManager::SetQuake(0.25f, p.loc);
  }
};

// NIGHTMARESCREAM_BIT: a streak of the scream; `aux` is its kind.
class ScreamBit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, Ri(41, 49), owner, 0.5f);
    p.aux = flags;
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    // Halves the speed on each tick, so the streak shoots out and stalls within its half second.
    if (Tick(l0, p.frame, 10)) p.traj *= 0.5f;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // The length shrinks from 2.5 to 0.5 over the life.
    Vector2 scale(p.frame * 4 + 0.5f, 0.5f);
    Vector2 at = p.loc;
    float r = 0.5f, g = 0.5f, b = 0.5f;
    if (p.aux == 0) {
      r = 0, g = 1, b = 0;
      scale.Y *= 2;
      // The jitter is drawn anew on each draw and shifts the picture only; the record keeps its
      // path.
      at += Rv(-100, 100, -100, 100);
    } else if (p.aux == 2) {
      g = 0.45f, b = 0.4f;
      scale.Y = 0.1f;
    }
    // Clamped to full alpha until the last sixth of a second.
    DrawCell(dc, at, p.flags, scale, p.rotation, r, g, b, p.frame * 6);
  }
};

// SPELL_WORD_FARM: throws glyphs while young; ages at twice the rate. `aux`
// is the caster's spawn serial: a caster gone throws no more.
class SpellWordFarm : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 2);
    p.aux = SerialOf(owner);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    // Age takes dt off again, which is what halves the two seconds of life to one second of real
    // time.
    p.frame -= dt;
    Age(p, dt);
    // A farm spawned without an owner has nobody to lose and carries on.
    if (p.owner >= 0 && !KeepOwner(p, p.aux)) p.exists = false;
    // The life from 2 to 1.2 covers 16 ticks, passing 39 down to 24. At 60 updates a second each
    // of the 16 glyphs is thrown once, in the order 7 to 0, then 15 to 8.
    if (p.exists && p.frame > 1.2f && Tick(l0, p.frame, 20)) {
      const int glyph = static_cast<int>(p.frame * 20) % 16;
      const auto draw0 = Rf(1.5f, 1.7f);
      const auto draw1 = Rv(-300, 300, -300, 300);
      // The rotation argument carries the glyph's life, which SpellWord::Init reads as such: the
      // farm's remaining life plus 1.5 to 1.7 s.
      Spawn(PM::FORE_ADD, PC::SPELL_WORD, p.loc, p.traj * 10 + draw1, 0, p.frame + draw0, glyph, p.owner);
    }
  }
};

// SPELL_WORD: a glyph that gathers in a ring beside its caster, then flies
// at the caster's target and strikes. `size` is its age, `flags` the glyph,
// `aux` the caster's spawn serial (a newcomer in the caster's slot is no
// caster of it: the glyph flies on without one).
class SpellWord : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float, float rotation, int flags, int owner) override {
    Start(p, loc, traj, 0, 0, flags, owner, rotation);
    p.aux = SerialOf(owner);
  }
  void Update(Particle& p, float dt) override {
    p.size += dt;
    const float l0 = p.frame;
    const Character* caster = KeepOwner(p, p.aux);
    // For its first 0.1 s the glyph flies freely, then it is drawn to the ring until 1.25 s of
    // life are left.
    if (l0 > 1.25f && p.size > 0.1f) {
      if (const Character* o = caster) {
        // Glyphs sit a sixteenth of a turn apart, and the ring turns a quarter turn per second of
        // life.
        const float b = (p.flags / 16.0f + l0 * 0.25f) * kTwoPi;
        // `face` as 0 or 1 becomes -500 or 500, placing the ring's centre to one side of the
        // caster and 200 px up.
        const Vector2 ring = o->loc + Vector2((o->face * 2 - 1) * 500.0f, -200) + Dir(b) * 240;
        const Vector2 d = ring - p.loc;
        p.traj += (d - p.traj) * (dt * 100);
        // In the last quarter second before launch the velocity is the remaining offset itself,
        // with no blending.
        if (l0 < 1.5f) p.traj = d;
      }
    }
    Age(p, dt);
    // Aims once, at a random height up to 100 px above the target's location, and does not home
    // afterwards. Without a target the glyph keeps its last velocity and rotation.
    if (Crossed(l0, p.frame, 1.25f)) {
      if (const Character* t = TargetOf(p.owner)) {
        Vector2 u = t->loc + Vector2(0, Rf(-100, 0)) - p.loc;
        const float len = u.Length();
        if (len > 0) {
          u = u * (1 / len);
          p.traj = u * 1400;
          p.rotation = AngleOf(u);
        }
      }
    }
    // Strikes are tested after launch only, so a glyph in the ring hits nothing; the first hit
    // ends it.
    if (p.exists && p.frame < 1.25f && HitManager::CheckHit(p)) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame, age = p.size;
    // C++ keeps the sign in a remainder, so 16 is added before the second one: -1 becomes 15 and
    // stays within the glyph sheet.
    const int glyph = ((p.flags % 16) + 16) % 16;
    float a = std::min(l * 2, 1.0f);
    if (age < 0.5f) a *= age / 0.5f;
    // The glyph shrinks from three times its size to normal in its first half second, and starts
    // four times as wide again.
    const float m = age < 0.5f ? 1 + (0.5f - age) * 4 : 1;
    float x = age < 0.3f ? 1 + (0.3f - age) * 10 : 1, y = 1;
    if (l < 1.25f) {
      x = 2 + (1.25f - l);
      y = 0.5f;
      // A stretch at launch: it adds 2 at a life of 1.25 and is gone at 1.2.
      if (l > 1.2f) x += (l - 1.2f) * 40;
    }
    // Four glyphs to a row: glyph 5 is column 1, row 1, at (640, 448).
    const Rectangle src(512 + (glyph % 4) * 128, 320 + (glyph / 4) * 128, 128, 128);
    DrawTexScreen(dc, Text::State().texture, dc.ScreenLoc(p.loc), &src, Vector2(64, 64),
                  Vector2(x, y) * (m * 0.5f * dc.scale), p.rotation, Color(1.0f, 0.8f, 0.5f, a));
  }
};

// GUIDE_DOOR: the fast-travel door: its frame is traced in light, it fills
// black, the panel swings open and the door is gone at 2 s of life left.
class GuideDoor : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 5);
    Sound::Play3DSound("guidedoor", loc, 0);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    const float l = p.frame;
    // Two seconds after the spawn, matching the moment from which Draw swings the panel.
    if (Crossed(l0, l, 3)) {
      Sound::Play3DSound("door", p.loc, 0);
      Sound::Play3DSound("doorclick", p.loc, 0);
    }
    if (Tick(l0, l, 60)) {
      for (float s : {-1.0f, 1.0f}) {
        // Half the width of the lintel, traced outward from the middle at 500 px/s: 25 px at a
        // life of 4.95, and the full 50 at 4.9.
        const float w = std::min((5 - l) * 500, 50.0f) * s;
        Bit(p.loc + Vector2(0, -170) + Vector2(w * Rf(0, 1), 0));
        if (l < 4.9f) {
          // Once the top is complete, both sides are traced downward and reach 170 px after 0.34
          // s.
          const float h = std::min((4.9f - l) * 500, 170.0f);
          for (int k = 0; k < 2; ++k) Bit(p.loc + Vector2(w, -170) + Vector2(0, Rf(0, h)));
        }
      }
    }
    if (l < 2) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    if (l >= 4.4f) return;
    // The upper left corner of a 100 by 170 frame that stands on the record's location.
    const Vector2 s = dc.ScreenLoc(p.loc + Vector2(-50, -170));
    const Vector2 f = Vector2(100, 170) * dc.scale;
    if (l < 4) {
      DrawTexScreen(dc, Loaded::State().nullTex, s, nullptr, Vector2(), f, 0, Color(0.0f, 0.0f, 0.0f, 1.0f));
      // Closed until a life of 3, then the panel narrows and darkens together; at a life of 2, q
      // is sin 1, about 0.84, leaving some 16 percent of the width.
      const float q = l < 3 ? std::sin(std::min(3 - l, 1.7f)) : 0;
      DrawCellScreen(dc, s, 161, Vector2(1 - q, 1) * dc.scale, 0, 1 - q, 1 - q, 1 - q, 1);
    }
    float a = 0;
    // A white sheet fades in from 4.4, hides the change to the black doorway at 4 and is gone by
    // 3, when the panel starts to move.
    if (l > 4) a = (4.4f - l) / 0.4f;
    else if (l > 3.5f) a = 1;
    else if (l > 3) a = (l - 3) / 0.5f;
    if (a > 0) DrawTexScreen(dc, Loaded::State().nullTex, s, nullptr, Vector2(), f, 0, Color(1.0f, 1.0f, 1.0f, a));
  }

 private:
  static void Bit(Vector2 at) { Spawn(PM::BACK_ADD, PC::GUIDE_DOOR_BIT, at, Vector2(), Rf(0.1f, 0.5f), 0, 0, -1); }
};

// GUIDE_DOOR_BIT: a spark of the door's frame.
class GuideDoorBit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    Start(p, loc, traj, size, rotation, Ri(41, 49), owner, 0.5f);
    p.rDir = Rf(-10, 10);
  }
  void Update(Particle& p, float dt) override {
    p.rotation += p.rDir * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // A small turning cell with a thin streak across it; both start at alpha 0.5 because the alpha
    // is the life itself.
    DrawCell(dc, p.loc, p.flags, p.size * 0.5f, p.rotation, 1, 1, 1, p.frame);
    DrawCell(dc, p.loc, 0, Vector2(1, 0.1f) * p.size, p.rotation, 1, 1, 1, p.frame);
  }
};

// UPGRADE_AURA: an upgraded item's glow rising around the player.
class UpgradeAura : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2, float size, float, int flags, int owner) override {
    Start(p, loc, Vector2(), size, 0, flags, owner, 4);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    // Spawning stops for the last second, while the aura itself fades.
    if (p.frame > 1 && Tick(l0, p.frame, 30)) {
      const auto draw0 = Rf(-100, 0);
      const auto draw1 = Rv(-80, 80, -100, 0);
      // The size of 1 has no effect, as a beam takes its length from its speed: rising at 100 px/s
      // makes it 2 long, and the quarter turn stands it upright.
      Spawn(PM::BACK_ADD, PC::IVRENHOLD_BEAM, p.loc + draw1, Vector2(0, draw0), 1, kPi / 2, 0, p.owner);
      const auto draw2 = Rf(0.1f, 1);
      const auto draw3 = Rv(-10, 10, -300, 0);
      const auto draw4 = Rv(-80, 80, -20, 0);
      Spawn(PM::FORE_ADD, PC::PICKUP_SMOKE, p.loc + draw4, draw3, draw2, 0, -1, p.owner);
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    // One second of fade at each end with a full two seconds between.
    const float a = l < 1 ? l : std::min(4 - l, 1.0f);
    DrawSheetCell(dc, LogoSheetIdx(), p.loc, 14, Vector2(0.5f * (1 + (6 - l) * 0.1f)), kPi,
                  Color(1.0f, 0.9f, 0.8f, a * 0.35f));
    // The ground glow widens from 2 to 6 as the life runs from 4 to 0, keeping its flat shape.
    DrawCell(dc, p.loc, 0, Vector2(1, 0.2f) * (6 - l), 0, 1, 0.9f, 0.8f, a);
  }
};

// These instances live as long as the program, so the table can hold plain pointers to them. Their
// members are set by the constructors alone, which lets all particles of a type share one.
Gold g_gold;
GoldGlow g_goldGlow;
IvrenholdGlow g_ivrenGlow;
Beam g_beam(false), g_spellFire(true);
Motes g_spellSmoke(Mote::SpellSmoke), g_pickupSmoke(Mote::PickupSmoke), g_pickupGlow(Mote::PickupGlow);
StillGlow g_doorGlow(true), g_obeliskGlow(false);
SpellBlade g_spellBlade;
RuneGlow g_runeGlow;
JumpGlow g_jumpGlow;
DesecrationGlow g_desecrationGlow;
DesecrationBit g_desecrationBit;
EyeGlow g_eyeGlow;
ScreamFarm g_screamFarm;
ScreamBit g_screamBit;
SpellWordFarm g_wordFarm;
SpellWord g_word;
GuideDoor g_guideDoor;
GuideDoorBit g_guideDoorBit;
UpgradeAura g_upgradeAura;

}  // namespace

// Must run before particles of these types are spawned. It fills its own entries and leaves the
// rest of the table as it was.
void RegisterGlows(ParticleCatalog::Table& t) {
  t[PC::GOLD] = &g_gold;
  t[PC::GOLD_GLOW] = &g_goldGlow;
  t[PC::IVRENHOLD_GLOW] = &g_ivrenGlow;
  t[PC::IVRENHOLD_BEAM] = &g_beam;
  t[PC::SPELL_FIRE] = &g_spellFire;
  t[PC::SPELL_SMOKE] = &g_spellSmoke;
  t[PC::PICKUP_GLOW] = &g_pickupGlow;
  t[PC::PICKUP_SMOKE] = &g_pickupSmoke;
  t[PC::DOOR_GLOW] = &g_doorGlow;
  t[PC::OBELISK_GLOW] = &g_obeliskGlow;
  t[PC::SPELL_BLADE] = &g_spellBlade;
  t[PC::RUNE_GLOW] = &g_runeGlow;
  t[PC::JUMP_GLOW] = &g_jumpGlow;
  t[PC::DESECRATION_GLOW] = &g_desecrationGlow;
  t[PC::DESECRATION_BIT] = &g_desecrationBit;
  t[PC::EYE_GLOW] = &g_eyeGlow;
  t[PC::NIGHTMARESCREAM_FARM] = &g_screamFarm;
  t[PC::NIGHTMARESCREAM_BIT] = &g_screamBit;
  t[PC::SPELL_WORD_FARM] = &g_wordFarm;
  t[PC::SPELL_WORD] = &g_word;
  t[PC::GUIDE_DOOR] = &g_guideDoor;
  t[PC::GUIDE_DOOR_BIT] = &g_guideDoorBit;
  t[PC::UPGRADE_AURA] = &g_upgradeAura;
}

}  // namespace fx
