#pragma once
// The eight particle pools. They differ only in blend mode and in where the
// frame draws them:
//
//   pool  name          records  blend        drawn
//   0     BACK_SUB      1024     subtractive  behind the characters, after 1
//   1     BACK_NORMAL    512     alpha        behind the characters, first
//   2     BACK_ADD      1024     additive     behind the characters, after 0
//   3     FORE_SUB      1024     subtractive  in front, after 4
//   4     FORE_NORMAL    512     alpha        in front, right after the characters
//   5     FORE_ADD      1024     additive     in front, last
//   6     BACK_REFRACT   512     additive     into the refraction target
//   7     FORE_REFRACT   512     -            updated, never drawn
//
// Pool 7 gets the refraction smoke of flame jets and the refraction holy
// water of holy cones. It stays invisible: the frame has no refraction pass
// in front of the characters, and drawing it with pool 6 would bend the scene
// behind the characters instead of in front of them.
//
// The records are made once with the world; spawning, updating and drawing
// allocate nothing.
#include <array>
#include <vector>

#include "particles/ParticleList.h"
#include "platform/math/Vector.h"

struct ParticleManagerState;
struct ParticleManagerContent;

class ParticleManager {
 public:
  static constexpr int BACK_SUB = 0;
  static constexpr int BACK_NORMAL = 1;
  static constexpr int BACK_ADD = 2;
  static constexpr int FORE_SUB = 3;
  static constexpr int FORE_NORMAL = 4;
  static constexpr int FORE_ADD = 5;
  static constexpr int BACK_REFRACT = 6;
  static constexpr int FORE_REFRACT = 7;
  static constexpr int TOTAL_LISTS = 8;

  // The current world's pools and view flag.
  static ParticleManagerState& State();
  // The swoosh paths and the sheet indices Init loads.
  static ParticleManagerContent& Content();

  // Fills the swoosh tables and looks up the two sheets (after the texture
  // list is read).
  static void Init();

  // Spawning into pools 0..7: the slot index, or -1 when the pool is full
  // (the particle is dropped). Callers may patch the returned record.
  static int AddParticle(int pool, int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                         int owner);
  static int AddBackSubtractiveParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                        int owner);
  static int AddBackNormalParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                   int owner);
  // A MAGIC_AURA or HEAL_AURA here replaces a fire or spell-smoke particle
  // when the pool has no free slot.
  static int AddBackAdditiveParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                     int owner);
  static int AddSubtractiveParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                    int owner);
  static int AddNormalParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner);
  static int AddAdditiveParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                 int owner);
  static int AddBackRefractParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                    int owner);
  static int AddRefractParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                int owner);

  // Once per playing frame, after the characters and the map: pools 0..7 in
  // order with the game's frame time. Nothing while the debug switch that
  // stops particle updates is on.
  static void UpdateParticles();

  // Draws one pool into the sprite batch the caller has begun.
  static void Draw(int pool);
  // Ends any open batch and begins one in the pool's blend mode (nothing
  // for pool 7). Behaviours that switch blends while drawing return to
  // their pool's batch with it.
  static void BeginPoolBatch(int pool);
  // Draws one pool in a batch of its own blend mode (ending any batch still
  // open first); pool 7 draws nothing.
  static void DrawInBatch(int pool);
  // The particle passes of the frame, each ending any open batch and leaving
  // none open: behind the characters pools 1 (alpha), 0 (subtractive),
  // 2 (additive); the refraction pass pool 6 (additive, into the target the
  // caller has set); in front of the characters pools 4 (alpha), 3
  // (subtractive), 5 (additive).
  static void DrawBack();
  static void DrawRefract();
  static void DrawFore();

  // Frees every particle of pools 0..5 owned by the character (a boss fight
  // ends).
  static void RemoveCharacterParticles(int owner);
  // A 32 px offset along `rotation` as a character facing `face` aims it:
  // left (0) (cos r, -sin r) x 32, right (1) (-cos r, sin r) x 32.
  static Vector2 GetTrajFromFaceRot(int face, float rotation);

  // The count the crowding trim of pool `pool` reads (ParticleList).
  static int CrowdCount(int pool);
};

// What Init loads.
struct ParticleManagerContent {
  // The weapon swoosh spark paths: four tables of points (X, Y, angle in Z),
  // selected by the swoosh shapes 32..35 of character drawing.
  std::array<std::vector<Vector3>, 4> swooshData;
  // Textures indices of the "sprites" and "swooshes" sheets, -1 when absent.
  int spritesTexIdx = -1;
  int swooshesTexIdx = -1;
  bool operator==(const ParticleManagerContent&) const = default;
};

// The particle pools of a world: every slot free, made with the world.
struct ParticleManagerState {
  ParticleManagerState();
  std::array<ParticleList, ParticleManager::TOTAL_LISTS> particleList;
  // The view being drawn counts as indoors (set by the frame's draw).
  bool indoors = false;
};
