#pragma once
// Hit resolution: every attack (a melee swing, an arrow, a spell, a rolling
// boulder) is a particle whose behaviour calls CheckHit. CheckHit tests the
// particle against every character, the breakables and the currency
// statues, and turns a touch into nothing, a block, a parry (or a spell
// reflection) or a hit with damage by kind, poise loss, stagger, knockback
// or a launch, hit-stop, sounds, gore, grabs and death bookkeeping.
#include <array>

#include "platform/math/Vector.h"

class Character;
class MonsterDef;
struct Particle;

struct HitManagerState;
struct HitManagerProgram;

class HitManager {
 public:
  // Launch kinds (GetBigHit).
  static constexpr int BIG_HIT_NONE = 0;
  static constexpr int BIG_HIT_UPPER = 1;
  static constexpr int BIG_HIT_KICK = 2;
  static constexpr int BIG_HIT_BLAST = 3;
  static constexpr int BIG_HIT_GREATSWORD = 4;
  static constexpr int BIG_HIT_TRAMPLE = 5;
  static constexpr int BIG_HIT_LIFTER = 6;
  static constexpr int BIG_HIT_MEGALIFTER = 7;
  static constexpr int BIG_HIT_SLAM = 8;
  static constexpr int BIG_HIT_SPINBLAST = 9;
  static constexpr int BIG_HIT_TORTURETREE = 10;

  static constexpr int HIT_SLASH_UP = 0;
  static constexpr int HIT_SLASH_DOWN = 1;

  // The current world's hit numbers.
  static HitManagerState& State();

  // Where blows strike breakable props and currency statues (the running
  // program's).
  static HitManagerProgram& Program();

  // Tests the particle against every character (and breakables and
  // statues). True when at least one character took the hit or parried it;
  // false otherwise and when a spell was reflected.
  static bool CheckHit(Particle& p);

  // The friend test of hits and of the AI's target searches.
  static bool GetSameTeam(const Character& c, const Character& owner);
  // The same with their kinds (GetDef) as the caller read them.
  static bool GetSameTeam(const Character& c, const Character& owner, const MonsterDef* ck, const MonsterDef* ok);
  // Uses the particle's owner; false for an owner outside the pool.
  static bool GetSameTeam(const Character& c, const Particle& p);

  // The launch kind of a particle (BIG_HIT_*).
  static int GetBigHit(const Particle& p);

  // Applies hVal to the victim by damage kind (debuffs, direct damage,
  // thorns and shield rings).
  static void Damage(Character& victim, const Particle& p, bool blocked);

  // One slash arc particle; `kind` is the arc kind, `reversed` mirrors it.
  static void AddArc(Vector2 loc, Vector2 traj, float rotation, int owner, int kind, bool reversed);

  // Sounds and gore of a blow landing on `victim`.
  static void MakeBloodSplash(Character& victim, const Particle& p);
  // Brain bits, sounds and shake of an exploding body at loc. `other` is
  // the character the effect came from (may be null).
  static void MakeBloodsplosion(Vector2 loc, Character* c, Character* other);

  // Strikes breakables and tests currency statues along or at the
  // particle (needs an owner).
  static void CheckSmashableHit(const Particle& p);

  // The attacker's equipped weapon special adjusts the blade fraction.
  static float ModifyBladeFac(const Character& attacker, float f);

  // The hit direction of a particle against a victim: 1 when the blow
  // travels toward +X, else 0.
  static int GetHitDir(const Particle& p, const Character& victim);
};

struct HitManagerState {
  // The attack's damage by kind for the current victim (indexed by the
  // combat statistics' attack kinds).
  std::array<float, 10> hVal{};
  bool operator==(const HitManagerState&) const = default;
};

// Where the running program's blows strike breakable props and currency
// statues: the map's managers (tests may count the calls instead).
struct HitManagerProgram {
  HitManagerProgram();
  void (*strikeBreakable)(Vector2 loc, Vector2 traj);
  void (*strikeStatue)(const Particle& p, Vector2 loc);
  bool operator==(const HitManagerProgram&) const = default;
};
