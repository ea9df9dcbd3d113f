// The character-pair check of a pool update looks only at the bodies its
// index finds near each character: over a recorded fight it must give the
// same contacts, pushes and positions as the loop over every slot.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/GameState.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "particles/ParticleManager.h"
#include "services/ScrollManager.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "tests/character/DemoWorld.h"
#include "world/World.h"

namespace chartest {
namespace {

struct Body {
  bool exists;
  Vector2 loc, traj;
  float hp;
  int job;
  bool operator==(const Body& o) const {
    return exists == o.exists && loc == o.loc && traj == o.traj && hp == o.hp && job == o.job;
  }
};

class PairCheck : public DemoWorldPlayTest {
 protected:
  // A crowd of `perSide` soldiers a side packed into the hall with the hero
  // among them, fought for `frames` frames: every slot's body after each
  // frame, and the pairs within reach seen (summed over the frames).
  std::vector<std::vector<Body>> Fight(bool allSlots, int perSide, int frames, int* contacts) {
    CharMgr::Program().allSlotPairs = allSlots;
    World::Reset();
    PlayerMgr::Init();
    GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
    Rand::Seed(77);
    Add("hero", Vector2(kHallX + 600, kHallY), Character::FACE_RIGHT, 0, Character::TEAM_GOOD_GUYS);
    for (int i = 0; i < 2 * perSide; ++i) {
      const bool good = i % 2 == 0;
      // Several to a spot, so bodies start inside one another.
      const float x = kHallX + 200 + static_cast<float>(i / 3) * 40;
      Add("soldier", Vector2(x, kHallY), good ? Character::FACE_RIGHT : Character::FACE_LEFT, -1,
          good ? Character::TEAM_GOOD_GUYS : Character::TEAM_BAD_GUYS);
    }
    std::vector<std::vector<Body>> run;
    *contacts = 0;
    for (int f = 0; f < frames; ++f) {
      ScrollManager::State().scroll = Vector2(kHallX + 600, kHallY - 200);
      ScrollManager::UpdateCannedValues();
      GameStateManager::Update();
      CharMgr::Update(kDemoDt, kDemoDt);
      ParticleManager::UpdateParticles();
      std::vector<Body>& bodies = run.emplace_back();
      for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
        const Character& c = CharMgr::State().character[i];
        bodies.push_back({c.exists, c.loc, c.traj, c.hp, c.charAI.job});
        for (int j = 0; j < i && c.exists; ++j) {
          const Character& o = CharMgr::State().character[j];
          if (o.exists && std::fabs(o.loc.X - c.loc.X) < 75 && std::fabs(o.loc.Y - c.loc.Y) < 100) ++*contacts;
        }
      }
    }
    return run;
  }
  OwnProgram program_;
};

TEST_F(PairCheck, TheIndexGivesTheSameContactsAsEverySlotOverAFight) {
  struct Case {
    int perSide, frames;
  } cases[] = {{8, 240}, {32, 240}, {63, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perSide);
    int referenceContacts = 0, indexContacts = 0;
    const auto reference = Fight(true, c.perSide, c.frames, &referenceContacts);
    const auto indexed = Fight(false, c.perSide, c.frames, &indexContacts);
    // The crowd does touch: the check has work to do.
    EXPECT_GT(referenceContacts, c.frames * c.perSide / 2);
    EXPECT_EQ(indexContacts, referenceContacts);
    ASSERT_EQ(indexed.size(), reference.size());
    for (size_t f = 0; f < reference.size(); ++f) {
      for (size_t i = 0; i < reference[f].size(); ++i) {
        const Body &a = reference[f][i], &b = indexed[f][i];
        ASSERT_TRUE(a == b) << "frame " << f << " slot " << i << ": (" << a.loc.X << ", " << a.loc.Y << ") traj ("
                            << a.traj.X << ", " << a.traj.Y << ") against (" << b.loc.X << ", " << b.loc.Y << ") traj ("
                            << b.traj.X << ", " << b.traj.Y << ")";
      }
    }
  }
}

}  // namespace
}  // namespace chartest
