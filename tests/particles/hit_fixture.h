#pragma once
// The world of the hit tests: the character test world with boxed kinds,
// the animations hit resolution plays, fresh particle pools, and helpers
// that build attack particles.
#include <string>
#include <vector>

#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCodes.h"
#include "content/Triggers.h"
#include "particles/HitManager.h"
#include "particles/HitShapes.h"
#include "particles/HitTables.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "shell/Program.h"
#include "tests/character/CharFixture.h"

namespace hittest {

using PC = ParticleCatalog;
using T = Triggers;

// Counts of the breakable and statue strikes of the current test.
inline std::vector<Vector2> g_breakables;
inline std::vector<Vector2> g_statues;

class HitTest : public chartest::CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    ParticleManager::Init();
    ParticleCatalog::Init();
    g_breakables.clear();
    g_statues.clear();
    HitManager::Program().strikeBreakable = [](Vector2 loc, Vector2) { g_breakables.push_back(loc); };
    HitManager::Program().strikeStatue = [](const Particle&, Vector2 loc) { g_statues.push_back(loc); };

    for (CharDef& def : CharDefMgr::State().charDefList) {
      int slot = 0;
      for (const char* name : {"hit", "jhit", "jlift", "fhit", "jspin", "jfall", "jmid", "stagger", "block",
                               "blockabs", "bblockabs", "blockflyabs", "die", "gibbed", "eat", "devour"}) {
        if (def.GetHasAnimation(name)) continue;
        while (slot < CharDef::ANIM_MAX && def.animation[static_cast<size_t>(slot)]) ++slot;
        chartest::AddAnim(def, slot, name, {{4}, {4}});
      }
    }
    for (const char* k : {"hero", "soldier"}) {
      MonsterDef& m = Kind(k);
      m.boxWidth = 60;
      m.boxHeight = 120;
      m.hp = 100;
      m.attack = 100;
      m.poise = 10;
      m.poiseAttack = 100;
      m.stamina = 50;
    }
  }

  // A character ready to be struck: grounded, not spawning in, full bars.
  Character& Body(const std::string& kind, Vector2 at, int team, int face = Character::FACE_LEFT) {
    Character& c = Spawn(kind, at, -1, team, face);
    Ready(c);
    return c;
  }
  Character& Foe(Vector2 at, int face = Character::FACE_LEFT) { return Body("soldier", at, Character::TEAM_BAD_GUYS, face); }
  Character& Player0(Vector2 at) {
    Character& c = Hero(at);
    Ready(c);
    return c;
  }
  static void Ready(Character& c) {
    c.spawnin = 0;
    c.state = Character::STATE_GROUND;
    c.traj = Vector2();
    c.hp = c.stats.GetMaxHP();
    c.poise = c.stats.GetMaxPoise();
    c.stamina = c.stats.GetMaxSP();
    c.etherealFrame = 0;
    c.update.ResetSwipes();
    c.update.slowTime = 0;
  }

  // A melee blow of attack `id` spawned by `owner` at `at` moving `traj`.
  static Particle Blow(int id, const Character& owner, Vector2 at, Vector2 traj = Vector2(2, 0)) {
    return Shot(PC::HIT, owner, at, traj, id);
  }
  static Particle Shot(int type, const Character& owner, Vector2 at, Vector2 traj, int flags = 0) {
    Particle p;
    p.exists = true;
    p.type = type;
    p.flags = flags;
    p.loc = at;
    p.traj = traj;
    p.owner = owner.ID;
    p.face = traj.X > 0 ? 1 : 0;
    return p;
  }
  // Lets the next particle of the same swing touch again (the 0.1 s
  // invulnerability after a blow has run out).
  static void ClearEthereal(std::initializer_list<Character*> cs) {
    for (Character* c : cs) c->etherealFrame = 0;
  }

  OwnProgram program_;
};

}  // namespace hittest
