/*
 * Implements the effects of close combat: swing streaks, elemental sparks, sword runes, ground
 * shock waves, damage numbers, the noose grab and the torture smash. Emitters such as the rune
 * circle and the shock waves spawn other types from here, and the runes, columns and torture smash
 * also ask HitManager each step whether they strike someone. The behaviour objects are shared by
 * all particles of their type, so what changes during a life is kept in the Particle record, with
 * `flags`, `aux` and `face` meaning something different in each class. `frame` is the remaining
 * life and counts down. RegisterMelee must have filled the table before these types can be looked
 * up there.
 */
#include "particles/fx/MeleeFx.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "character/CharCols.h"
#include "character/Character.h"
#include "hud/Text.h"
#include "particles/BaseParticle.h"
#include "particles/CharSerial.h"
#include "particles/HitManager.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"
#include "player/QuakeManager.h"

namespace fx {
namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;
constexpr float kPi = 3.14159265f;

// SLASH: the weapon's slash sprite. The velocity is only its stretch.
class Slash : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    // The velocity's absolute values serve as width and height, so the sign of the swing cannot
    // flip the sprite; mirroring comes from `flags` alone.
    Start(p, loc, Vector2(std::fabs(traj.X), std::fabs(traj.Y)), size, rotation, flags, owner, Rf(0.1f, 0.2f));
  }
  // Only ages the sprite. Moving it by `traj` would be wrong here, as that holds the stretch.
  void Update(Particle& p, float dt) override {
    p.frame -= dt;
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const bool mirrored = p.flags == 1;
    // The sprite swells slightly as it fades: the factor 1.2 - life goes from about 1.0 to 1.2,
    // while the opacity equals the remaining life and so is at most 0.2. A mirrored slash turns
    // the opposite way to match its flipped picture.
    DrawCell(dc, p.loc, 21, p.traj * 0.5f * (1.2f - p.frame), mirrored ? -p.rotation : p.rotation, 1, 1, 1, p.frame,
             mirrored);
  }
};

// WOOSH: a faint swing streak along its velocity.
class Woosh : public BaseParticle {
 public:
  // The caller's size and rotation are ignored: the size is rolled and the angle follows the
  // velocity. The draws go into locals to fix their order, which C++ does not guarantee between
  // call arguments.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float, float, int, int owner) override {
    const auto draw0 = Rf(0.01f, 0.2f);
    const auto draw1 = Ri(1, 4);
    const auto draw2 = Rf(1, 2);
    Start(p, loc, traj, draw2, AngleOf(traj), draw1, owner, draw0);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // The streak thickens from about 0.3 to 0.5 as it ages. Its opacity peaks at 0.25 x 0.25 =
    // 0.0625 and falls only below life 0.125.
    DrawCell(dc, p.loc, p.flags, Vector2(p.size * 0.3f, 0.3f + (0.2f - p.frame)), p.rotation, 1, 1, 1,
             std::min(p.frame * 2, 0.25f) * 0.25f);
  }
};

// ARROW_TRAIL: a long thin streak behind arrows and bolts.
class ArrowTrail : public BaseParticle {
 public:
  // Takes position, velocity and owner from the caller; size, cell and life are rolled, and the
  // angle comes from the velocity.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float, float, int, int owner) override {
    const auto draw0 = Rf(0.1f, 0.5f);
    const auto draw1 = Ri(1, 4);
    const auto draw2 = Rf(0.1f, 0.2f);
    Start(p, loc, traj, draw2, AngleOf(traj), draw1, owner, draw0);
    p.rDir = Rf(-1, 1);
  }
  void Update(Particle& p, float dt) override {
    p.rotation += p.rDir * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawCell(dc, p.loc, p.flags, Vector2(10, 1) * p.size, p.rotation, 1, 1, 1, std::min(p.frame * 0.5f, 1.0f));
  }
};

// TENDENCY_BIT: a weapon tendency spark (nothing spawns it): a short white
// flicker in one of three tints by `flags`.
class TendencyBit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, Rf(0.2f, 0.4f));
    p.aux = Ri(1, 4);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    static constexpr float kTint[3][3] = {{1, 0.8f, 0.6f}, {0.6f, 0.8f, 1}, {0.8f, 1, 0.6f}};
    // Clamped so that a value of `flags` outside 0 to 2 takes the nearest tint instead of reading
    // past the table.
    const float* t = kTint[std::clamp(p.flags, 0, 2)];
    DrawCell(dc, p.loc, p.aux, Vector2(2, 1) * 0.05f * p.size, p.rotation, t[0], t[1], t[2], p.frame * 2);
  }
};

// Element codes of the swing sparks.
enum Element { FIRE = 1, LIGHTNING = 2, POISON = 3, FROST = 4, HOLY = 5, DARK = 6 };

// ELEMENTAL_BIT: the sparks along an enchanted weapon's swing.
class ElementalBit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    const float s = size * 100;
    const auto draw0 = Rf(0.1f, 0.2f);
    const auto draw1 = Rf(0, 1);
    const auto draw2 = Rv(-10, 10, -10, 10);
    // The spark flies against the given velocity at ten times its speed, from a point jittered by
    // up to 10 px each way. Its size is a random share of 100 x the given size.
    Start(p, loc + draw2, traj * -10, draw1 * s, rotation, flags, owner, draw0);
    p.aux = flags == FIRE ? Ri(5, 8) : Ri(1, 4);
  }
  void Update(Particle& p, float dt) override {
    TrimFrame(p, dt);
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const Vector2 streak = Vector2(2, 1) * 0.05f * p.size;
    switch (p.flags) {
      case FIRE:
        return DrawCell(dc, p.loc, p.aux, streak, p.rotation, 1, 1, 1, p.frame);
      case LIGHTNING:
        // The cell is rolled again at each draw, which makes lightning flicker; the other elements
        // keep the cell chosen at birth.
        return DrawCell(dc, p.loc, Ri(56, 58), streak, p.rotation, 1, 1, 1, p.frame);
      case POISON:
        return DrawCell(dc, p.loc, p.aux, p.size * 0.125f, p.rotation, 0.35f, 0.9f, 0.2f, p.frame);
      case FROST:
        return DrawCell(dc, p.loc, p.aux, p.size * 0.125f, p.rotation, 1, 1, 1, p.frame);
      case HOLY:
        return DrawCell(dc, p.loc, p.aux, Vector2(2, 1) * p.size * 0.1f, p.rotation, 1, 0.9f, 0.8f, p.frame);
      case DARK:
        return DrawCell(dc, p.loc, p.aux, Vector2(2, 1) * p.size * 0.1f, p.rotation, 0.9f, 1, 0.8f, p.frame);
      default: return;
    }
  }
};

// ELEMENTAL_DECAY: what an elemental spark leaves: rising flames, crackles,
// dripping poison, frost, holy and dark motes.
class ElementalDecay : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float, float rotation, int flags, int owner) override {
    // The size starts at 0 and is rolled per element below; the caller's value is not used.
    Start(p, loc, traj, 0, rotation, flags, owner, Rf(0.4f, 0.6f));
    switch (flags) {
      case FIRE:
        p.rDir = Rf(-10, 10);
        // Replaces only the vertical speed, so flames keep their sideways drift while starting
        // upwards.
        p.traj.Y = Rf(-100, 0);
        p.aux = Ri(5, 8);
        p.size = Rf(0, 4);
        break;
      case LIGHTNING:
        // Holds two choices in one number: the remainder by 2 picks the crackle's cell and values
        // from 2 up mirror it, so 1 is cell 66 plain and 2 is cell 65 mirrored.
        p.aux = Ri(0, 3);
        p.size = Rf(0, 4);
        p.rotation = Rf(0, 6.28f);
        p.rDir = Rf(-1, 1);
        break;
      case POISON:
      case FROST:
        p.aux = Ri(1, 4);
        p.size = Rf(0, 2);
        p.rDir = Rf(-5, 5);
        break;
      // Holy and dark land here and differ only in how Draw tints them.
      default:
        p.aux = Ri(41, 49);
        p.size = Rf(0, 2);
        p.rDir = Rf(-1, 1);
        break;
    }
  }
  void Update(Particle& p, float dt) override {
    TrimFrame(p, dt);
    // Negative Y is up, so fire accelerates upwards while poison and frost fall, poison with a
    // steady pull towards +X as well.
    if (p.flags == FIRE) p.traj.Y -= 300 * dt;
    if (p.flags == POISON) {
      p.traj.Y += 500 * dt;
      p.traj.X += 100 * dt;
    }
    if (p.flags == FROST) p.traj.Y += 300 * dt;
    p.rotation += p.rDir * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    switch (p.flags) {
      case FIRE:
        return DrawCell(dc, p.loc, p.aux, 0.05f * p.size, p.rotation, 1, 1, 1, p.frame * 0.5f);
      case LIGHTNING: {
        float a = p.frame * 0.1f;
        // Gives a flash at the start: life 0.55 yields 0.055 + 0.005 x 100 = 0.555, while from
        // life 0.5 down the crackle stays at 0.05 or less. A spark born with less than 0.5 has no
        // flash.
        if (a > 0.05f) a += (a - 0.05f) * 100;
        DrawCell(dc, p.loc, 65 + p.aux % 2, Vector2(2, 1) * 0.05f * p.size, p.rotation, 1, 1, 1, a, p.aux >= 2);
        return DrawCell(dc, p.loc, 0, 0.05f * p.size, p.rotation, 1, 1, 1, p.frame * 0.5f);
      }
      case POISON:
        return DrawCell(dc, p.loc, 1, p.size * 0.125f, p.rotation, 0.65f, 0.9f, 0.2f, p.frame);
      case FROST:
        return DrawCell(dc, p.loc, 1, p.size * 0.125f, p.rotation, 1, 1, 1, p.frame);
      case HOLY:
        return DrawCell(dc, p.loc, p.aux, p.size * 0.35f, p.rotation, 1, 0.9f, 0.8f, p.frame);
      case DARK:
        return DrawCell(dc, p.loc, p.aux, p.size * 0.35f, p.rotation, 0.8f, 1, 0.5f, p.frame * 0.5f);
      default: return;
    }
  }
};

// SWORD_RUNE_CIRCLE: drops about eight runes in a ring round the caster.
class SwordRuneCircle : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2, float size, float rotation, int flags, int owner) override {
    Start(p, loc, Vector2(), size, rotation, flags, owner, 0.8f);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    Age(p, dt);
    if (!Tick(before, p.frame, 10)) return;
    // Ten ticks per unit of life step the angle by 0.1 / 0.8 of a turn, or 45 degrees, and the
    // random offset of 0.5 to 1.5 rad makes the spacing uneven.
    float angle = p.frame / 0.8f * 2 * kPi + Rf(0.5f, 1.5f);
    // Mirrors the ring left to right, which also reverses the order in which the runes appear.
    if (p.flags == 0) angle = kPi - angle;
    const Vector2 at = p.loc + Dir(angle) * Rf(70, 90);
    // The angle is also the rune's rotation, so SwordRune later flies straight away from the
    // caster. The glow gets the same place and angle to lie exactly over it.
    Spawn(PM::FORE_NORMAL, PC::SWORD_RUNE, at, Vector2(), 0, angle, 0, p.owner);
    Spawn(PM::FORE_ADD, PC::SWORD_RUNE_GLOW, at, Vector2(), 0, angle, 0, p.owner);
  }
};

// SWORD_RUNE: hovers a second, then flies out along its rotation striking
// whatever it passes, until it ends in a wall.
class SwordRune : public BaseParticle {
 public:
  static constexpr int FLYING = 0;
  static constexpr int STUCK = 1;
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 5);
    // Means "not in a wall" rather than "moving": a rune carries this state while it still hovers.
    p.aux = FLYING;
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    Age(p, dt);
    // Strikes only from life 4 down, when the launch is due. It runs before the wall test, so the
    // step that carries a rune into a wall can still hit.
    if (p.frame <= 4 && p.aux == FLYING) HitManager::CheckHit(p);
    // Nothing sets the state back to FLYING, so a stuck rune stops striking and just waits for its
    // life to run out. The test must precede the launch below, which relies on the state being
    // current.
    if (Solid(p.loc)) {
      p.traj = Vector2();
      p.aux = STUCK;
    }
    if (Crossed(before, p.frame, 4.85f)) Sound::Play3DSound("swordrune", p.loc, 0);
    if (Crossed(before, p.frame, 4)) {
      Sound::Play3DSound("gsword", p.loc, 0);
      // A rune already in a wall stays there.
      if (p.aux == FLYING) p.traj = Dir(p.rotation) * 1600;
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Fades in to 0.5 over the first half second, is fully opaque from life 4.5, and fades out
    // over the last half. The glow spawned with it lives exactly that first half second.
    const float a = p.frame > 4.5f ? 5 - p.frame : (p.frame < 0.5f ? p.frame * 2 : 1);
    DrawCell(dc, p.loc, 68, 0.55f, p.rotation, 1, 1, 1, a);
  }
};

// SWORD_RUNE_GLOW: the flash of a rune appearing.
class SwordRuneGlow : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 0.5f);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Brightens as it closes in, up to 0.8 at life 0.1, and is then cut to zero: life 0.05 gives
    // 0.9 x 0.5 = 0.45.
    float a = (0.5f - p.frame) * 2;
    if (p.frame < 0.1f) a *= p.frame / 0.1f;
    // Three copies start at two, three and four times the rune's height and shrink onto its real
    // shape as life reaches 0.
    for (int i = 0; i < 3; ++i)
      DrawCell(dc, p.loc, 68, Vector2(0.55f, 0.55f * (1 + static_cast<float>(i + 1) * p.frame * 2)), p.rotation, 1, 1,
               1, a);
  }
};

// The ground shock waves: emitters that run along the ground dropping
// striking columns. The variants differ only in these values.
struct SmashFarmRow {
  // Each sub-step uses the full dt, so `steps` speeds the whole wave up without changing its
  // reach, which is speed x life. The tail smash covers 1000 x 0.9 = 900 px and needs only a
  // quarter of 0.9 to do so.
  int type;
  float life, speed, quake, dustFactor;
  int steps;
  // Later sub-steps are skipped once the life has ended.
  bool stopWhenDead;
  int bit;
  // The column's life becomes 0.2 + what is left of the emitter's.
  bool bitLivesOn;
};
constexpr SmashFarmRow kSmashFarms[] = {
    {PC::MEGA_SMASH_FARM, 0.5f, 1000, 0.5f, 10, 1, false, PC::MEGA_SMASH_BIT, false},
    {PC::MEGA_SMASH_FARM_SHORT, 0.25f, 1000, 0.6f, 20, 1, false, PC::MEGA_SMASH_BIT, false},
    {PC::TAIL_SMASH_FARM, 0.9f, 1000, 0.5f, 10, 4, true, PC::MEGA_SMASH_BIT, false},
    {PC::MEGA_SMASH_FARM_FAST, 0.5f, 2000, 0.5f, 10, 4, true, PC::MEGA_SMASH_BIT, false},
    {PC::MEGA_SMASH_FARM_TALL, 0.5f, 1000, 0.6f, 20, 2, false, PC::FAST_MEGA_SMASH_BIT, true},
};

class SmashFarm : public BaseParticle {
 public:
  explicit SmashFarm(const SmashFarmRow& row) : row_(row) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    // Only the sign of the incoming horizontal velocity counts; the speed comes from the row.
    Start(p, loc, Vector2(traj.X < 0 ? -row_.speed : row_.speed, 0), size, rotation, flags, owner, row_.life);
    p.face = traj.X > 0 ? 1 : 0;
  }
  void Update(Particle& p, float dt) override {
    SubSteps(p, row_.steps, row_.stopWhenDead, [&](int) {
      const float before = p.frame;
      Age(p, dt);
      if (row_.stopWhenDead && !p.exists) return;
      if (!Tick(before, p.frame, 60)) return;
      QuakeManager::SetQuake(row_.quake, p.loc);
      // The ground is looked up from 32 px above the wave, and its height is moved there, so the
      // columns follow the terrain.
      p.loc.Y = CharCols::GetGround(p.loc + Vector2(0, -32));
      // The column inherits `flags` and `owner` from the wave, since the column is what does the
      // striking.
      Particle* bit = Spawn(PM::FORE_ADD, row_.bit, p.loc, Vector2(p.traj.X * 0.1f, -800), 0, 0, p.flags, p.owner);
      // Overrides the 0.2 that SmashBit::Init has just set, so it has to come after the spawn.
      // Early columns get almost 0.7 and late ones about 0.2, so all of them end together, about
      // 0.2 after the wave does.
      if (bit && row_.bitLivesOn) bit->frame = 0.2f + p.frame;
      for (int i = 0; i < 2; ++i) {
        const auto draw0 = Rf(0.1f, 3);
        // Dust is thrown up hardest at the start and weakens with the wave: life 0.5 x factor 10
        // allows up to 2500 upwards, and so does the short wave's 0.25 x 20.
        const auto draw1 = Rf(-500 * p.frame * row_.dustFactor, 0);
        const auto draw2 = Rf(-10, 10);
        Spawn(PM::FORE_NORMAL, PC::SMASH_DUST, p.loc, Vector2(draw2, draw1), draw0, 0, -1, -1);
      }
    });
  }

 private:
  const SmashFarmRow& row_;
};

// The striking columns a shock wave drops.
struct SmashBitRow {
  int type;
  int steps;
  bool sparks;
  // Drawing: the column rises by (ref - life) x rise over 40 px, its width
  // is life x width, its height 2 + (ref - life) x grow, alpha (life - 0.1)
  // x fade; `flash` adds the bright foot of a fresh column.
  float ref, rise, width, grow, fade;
  bool flash;
};
// `ref` is the longest life a column can start with, so its age in Draw counts up from 0: 0.2 for
// the plain column, and 0.2 + 0.5 for the one whose life is prolonged by its wave.
constexpr SmashBitRow kSmashBits[] = {
    {PC::MEGA_SMASH_BIT, 1, true, 0.2f, 200, 1, 10, 4, true},
    {PC::FAST_MEGA_SMASH_BIT, 2, false, 0.7f, 100, 0.5f, 5, 0.5f, false},
};

class SmashBit : public BaseParticle {
 public:
  explicit SmashBit(const SmashBitRow& row) : row_(row) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Start(p, loc, traj, size, 0, flags, owner, 0.2f);
    p.face = traj.X > 0 ? 1 : 0;
    p.rDir = Rf(-10, 10);
    if (row_.sparks)
      for (int i = 0; i < 12; ++i) {
        const auto draw0 = Rf(0.05f, 0.15f);
        const auto draw1 = Rv(-300, 300, -1200, -100);
        Spawn(PM::FORE_ADD, PC::SMASH_SPARK, loc, draw1, draw0, 0, -1, owner);
      }
  }
  void Update(Particle& p, float dt) override {
    SubSteps(p, row_.steps, true, [&](int) {
      p.rotation += p.rDir * dt;
      // A hit sets the life to -1, so the Age call below ends the column in the same step and it
      // cannot strike again. Below 0.08 it is harmless.
      if (p.frame > 0.08f && HitManager::CheckHit(p)) p.frame = -1;
      const float before = p.frame;
      Age(p, dt);
      if (p.exists && Tick(before, p.frame, 30))
        Spawn(PM::FORE_NORMAL, PC::SMASH_DUST, p.loc, Vector2(), Rf(0, 1), 0, -1, -1);
    });
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // The last 0.1 of life is not drawn; without this exit the opacity below would turn negative.
    if (p.frame <= 0.1f) return;
    const float age = row_.ref - p.frame;
    // A plain column at life 0.15 has age 0.05, so it stands 10 px higher than at birth, with
    // width 0.15, height 2.5 and opacity 0.2.
    DrawCell(dc, p.loc + Vector2(0, -40 - age * row_.rise), 0, Vector2(p.frame * row_.width, 2 + age * row_.grow),
             p.rotation, 1, 1, 1, (p.frame - 0.1f) * row_.fade);
    if (row_.flash && p.frame > 0.18f) DrawCell(dc, p.loc, 0, 0.1f, p.rotation, 1, 1, 1, (p.frame - 0.18f) * 10);
  }

 private:
  const SmashBitRow& row_;
};

// HIT_NUMBER: the floating damage number of a character. Blows landing while
// its number is fresh add to it instead of showing a second one.
class HitNumber : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2, float size, float rotation, int flags, int owner) override {
    const int end = ScanLimit(PM::FORE_NORMAL);
    for (int i = 0; i < end; ++i) {
      Particle* q = At(PM::FORE_NORMAL, i);
      // Skips this particle itself, other characters' numbers and those already fading. The scan
      // covers only FORE_NORMAL, so hit numbers must be spawned in that pool to find each other.
      if (q == &p || !q->exists || q->type != PC::HIT_NUMBER || q->owner != owner || q->frame <= 0.25f) continue;
      // Fractions are kept though only whole numbers show: 12.2 + 0.3 stays at 12 and grows
      // silently, while 12.2 + 5 retires the old number and shows 17 on a new one.
      if (std::trunc(q->size) == std::trunc(q->size + size)) {
        // The shown figure does not change: only the old value grows, and
        // no new number is spawned.
        q->size += size;
        // Gives the new particle up before Start has run, so nothing of it is shown.
        p.exists = false;
        return;
      }
      q->frame = 0.25f;  // the old number fades out; the new one shows the sum
      size += q->size;
      break;
    }
    // At least 1 is shown, so a tiny first blow does not appear as 0.
    Start(p, loc, Rv(-10, 10, -100, -80), std::max(size, 1.0f), rotation, flags, owner, 1);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    p.frame -= dt;
    p.loc += p.traj * dt;
    // Slows the rise in steps, ten per second: a speed of 100 goes to 60, then 36.
    if (Tick(before, p.frame, 10)) p.traj *= 0.6f;
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    if (!DebugMgr::State().hudMode) return;
    const float a = std::min(p.frame * 4, 1.0f);
    Vector2 at = dc.ScreenLoc(p.loc);
    // Holds the number at least 130 px below the top edge of the screen, even if the character is
    // higher up.
    at.Y = std::max(at.Y, 130.0f);
    DrawCellScreen(dc, at, 0, Vector2(0.6f, 0.5f), 0, 0, 0, 0, a * 0.35f);
    Text::DrawScore(static_cast<int>(p.size), at, Color(1.0f, 1.0f, 1.0f, a * 0.8f), 0.5f, Text::ALIGN_CENTER);
  }
};

// HANG_IDEA: the noose grab. `flags` is the victim's slot, `aux` the
// victim's spawn serial (a slot reused by another character is not noosed).
class HangIdea : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 3);
    // Remembers who holds the slot now, so Victim can later tell whether it is still the same
    // character.
    p.aux = SerialOf(flags);
  }
  void Update(Particle& p, float dt) override {
    p.frame -= dt;
    Character* o = LiveChar(p.owner);
    // The attacker must stay alive and in the attack animation for the full 3 seconds; anything
    // that interrupts it cancels the grab without harm to the victim.
    if (p.owner >= 0 && (!o || o->anim.animName != "attack")) {
      p.frame = -1;
      p.exists = false;
      return;
    }
    Character* v = Victim(p);
    // Follows the victim while it exists. Once it is gone the effect stays at the last place and
    // runs out without a swap.
    if (v) p.loc = v->loc + Vector2(0, -40);
    if (p.frame <= 0) {
      // Needs both characters, with the victim still alive, as Swap changes position and facing of
      // each.
      if (v && o && v->dyingFrame <= 0 && v->hp > 0) Swap(p, *v, *o);
      p.exists = false;
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    float a = (3 - p.frame) / 3;
    if (p.frame < 0.2f) a *= p.frame / 2;
    // Four bars close in from 160 px to 70 px over the 3 seconds, turning by one radian per unit
    // of life.
    const float r = 160 - (3 - p.frame) * 30;
    for (int k = 0; k < 4; ++k) {
      const float angle = static_cast<float>(k) / 4 * 2 * kPi + p.frame;
      DrawCell(dc, p.loc + Dir(angle) * r + Vector2(0, -40), 0, Vector2(1, 0.1f), angle, 1, 1, 1, a);
    }
  }

 private:
  static Character* Victim(const Particle& p) { return p.flags < 0 ? nullptr : SameChar(p.flags, p.aux); }
  static void Swap(Particle& p, Character& v, Character& o) {
    // Taken before anyone moves, since the free spot has to lie in the victim's own collision
    // layer.
    const int layer = CharCols::GetLayer(v.loc + Vector2(0, -10));
    // The fallback: if none of the 12 tries fits, the victim stays where it is and the attacker
    // still moves to that place.
    Vector2 spot = v.loc;
    for (int i = 0; i < 12; ++i) {
      // Tries upwards from the attacker in steps of 10 px, up to 110 px. A spot fits when the four
      // corners of a box 32 px wide, from 80 above to 20 below, are clear of walls.
      const Vector2 at = o.loc + Vector2(0, -10.0f * static_cast<float>(i));
      if (CharCols::GetLayer(at + Vector2(0, -10)) == layer && !Solid(at + Vector2(-16, 20)) &&
          !Solid(at + Vector2(16, 20)) && !Solid(at + Vector2(-16, -80)) && !Solid(at + Vector2(16, -80))) {
        spot = at;
        break;
      }
    }
    // Saved first because the lines below overwrite the victim's values before the attacker
    // receives them.
    const Vector2 victimWas = v.loc;
    const int victimFace = v.face;
    v.loc = spot;
    v.face = o.face;
    v.traj = Vector2();
    v.anim.SetAnimation("noose", true, true);
    v.state = Character::STATE_AIR;
    o.loc = victimWas;
    o.face = victimFace;
    // Puts 8 x 2 x 2 = 32 wisps over both places, covering the exchange in either layer of the
    // scene.
    for (int round = 0; round < 8; ++round)
      for (int pool : {PM::FORE_SUB, PM::BACK_SUB})
        for (Vector2 at : {spot, victimWas}) {
          const auto draw0 = Rf(1, 2);
          const auto draw1 = Rv(-10, 10, -120, 0);
          Spawn(pool, PC::WISP, at + draw1, Vector2(), draw0, 0, 0, -1);
        }
    // Moves the remembered ground height along with the victim, so it does not keep the height of
    // the old place. This is done before the damage is dealt, which uses the new position too.
    v.update.lastGroundedLoc.Y = v.loc.Y;
    v.update.Damage(v.loc + Vector2(0, -70), v.stats.GetAdjustedDamage(o.stats.GetAttackVal(p, 0), 0), 0);
  }
};

// TORTURE_SMASH: a flying blow that strikes once and sheds bits.
class TortureSmash : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Start(p, loc, traj, size, 0, flags, owner, 0.4f);
    p.face = traj.X > 0 ? 1 : 0;
    // 1 means the blow can still land; the first hit clears it and the smash flies on, still
    // shedding bits.
    p.aux = 1;
    p.rDir = 0;
  }
  void Update(Particle& p, float dt) override {
    SubSteps(p, 2, true, [&](int) {
      p.rotation += p.rDir * dt;
      if (p.aux == 1 && HitManager::CheckHit(p)) p.aux = 0;
      const float before = p.frame;
      Age(p, dt);
      // The two sub-steps both use the full dt, so the life of 0.4 passes at double speed. The
      // check on `exists` keeps the final step from shedding another bit.
      if (p.exists && Tick(before, p.frame, 60)) {
        const auto draw0 = Rf(1, 2);
        const auto draw1 = Rf(0, 0.1f);
        Spawn(PM::FORE_NORMAL, PC::TORTURE_SMASH_BIT, p.loc, p.traj * draw1, draw0, 0, -1, -1);
      }
    });
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawCell(dc, p.loc, 0, 1, p.rotation, 1, 1, 1, 0.1f);
  }
};

// TORTURE_SMASH_BIT: the splinters of a torture smash.
class TortureSmashBit : public BaseParticle {
 public:
  // The caller's rotation and flags are ignored: the angle is random and `flags` holds a rolled
  // atlas cell.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    const auto draw0 = Rf(0.4f, 0.7f);
    const auto draw1 = Ri(41, 49);
    const auto draw2 = Rf(0, 2 * kPi);
    Start(p, loc, traj, size, draw2, draw1, owner, draw0);
    p.rDir = Rf(-1, 1);
  }
  void Update(Particle& p, float dt) override {
    p.rotation += p.rDir * FrameClock::State().frameTime;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Splinters spread as they fade, from 1.0 x size at life 0.7 to 1.7 x size at the end; the
    // opacity falls below 1 only under life 0.5.
    DrawCell(dc, p.loc, p.flags, Vector2(1, 0.5f) * p.size * (1.7f - p.frame), p.rotation, 1, 1, 1, p.frame * 2);
  }
};

Slash g_slash;
Woosh g_woosh;
ArrowTrail g_arrowTrail;
TendencyBit g_tendencyBit;
ElementalBit g_elementalBit;
ElementalDecay g_elementalDecay;
SwordRuneCircle g_swordRuneCircle;
SwordRune g_swordRune;
SwordRuneGlow g_swordRuneGlow;
SmashFarm g_smashFarms[] = {SmashFarm(kSmashFarms[0]), SmashFarm(kSmashFarms[1]), SmashFarm(kSmashFarms[2]),
                            SmashFarm(kSmashFarms[3]), SmashFarm(kSmashFarms[4])};
SmashBit g_smashBits[] = {SmashBit(kSmashBits[0]), SmashBit(kSmashBits[1])};
HitNumber g_hitNumber;
HangIdea g_hangIdea;
TortureSmash g_tortureSmash;
TortureSmashBit g_tortureSmashBit;

}  // namespace

void RegisterMelee(ParticleCatalog::Table& t) {
  t[PC::SLASH] = &g_slash;
  t[PC::WOOSH] = &g_woosh;
  t[PC::ARROW_TRAIL] = &g_arrowTrail;
  t[PC::TENDENCY_BIT] = &g_tendencyBit;
  t[PC::ELEMENTAL_BIT] = &g_elementalBit;
  t[PC::ELEMENTAL_DECAY] = &g_elementalDecay;
  t[PC::SWORD_RUNE_CIRCLE] = &g_swordRuneCircle;
  t[PC::SWORD_RUNE] = &g_swordRune;
  t[PC::SWORD_RUNE_GLOW] = &g_swordRuneGlow;
  // Files each object under its row's type, so both arrays must match their tables in order and
  // length. A new row without its object would make the loop read past the array.
  for (size_t i = 0; i < std::size(kSmashFarms); ++i) t[kSmashFarms[i].type] = &g_smashFarms[i];
  for (size_t i = 0; i < std::size(kSmashBits); ++i) t[kSmashBits[i].type] = &g_smashBits[i];
  t[PC::HIT_NUMBER] = &g_hitNumber;
  t[PC::HANG_IDEA] = &g_hangIdea;
  t[PC::TORTURE_SMASH] = &g_tortureSmash;
  t[PC::TORTURE_SMASH_BIT] = &g_tortureSmashBit;
}

}  // namespace fx
