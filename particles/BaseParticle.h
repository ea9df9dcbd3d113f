#pragma once
// The behaviour of a particle type: one shared instance per type id
// (ParticleCatalog), holding no per-particle state; everything it needs lives
// in the Particle record the pool passes in.
#include "platform/graphics/GraphicsTypes.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

struct Particle;

class BaseParticle {
 public:
  virtual ~BaseParticle() = default;

  // Makes the record live. A behaviour copies the arguments it uses into the
  // record, sets its life (`frame`) and anything else, then calls this.
  virtual void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner);
  // Moves by the velocity, ages by frameTime and frees the slot once its
  // life is spent.
  virtual void Update(Particle& p, float frameTime);
  // Draws nothing.
  virtual void Draw(Particle& p, float brightness);

  // Draws cell `cell` of the "sprites" sheet at the screen point of the world
  // point `loc` (on the characters' depth plane), scaled by `scale` times
  // that plane's scale, in colour (r, g, b, a). A rotation that is not a
  // number draws as 0.
  static void DrawFromTexture(Vector2 loc, int cell, Vector2 scale, float rotation, float r, float g, float b,
                              float a);
  static void DrawFromTexture(Vector2 loc, int cell, Vector2 scale, float rotation, float r, float g, float b,
                              float a, SpriteEffects effects);
  static void DrawFromTexture(Vector2 loc, int cell, float scale, float rotation, float r, float g, float b,
                              float a) {
    DrawFromTexture(loc, cell, Vector2(scale), rotation, r, g, b, a);
  }

  // The same cell at a screen point, the scale taken as it is (no depth
  // factor).
  static void DrawAtScreen(Vector2 screen, int cell, Vector2 scale, float rotation, Color color,
                           SpriteEffects effects);

  // Crowding, for fast-decaying behaviours (call once per update): above
  // 100 particles in the pool the particle loses one more frame time of
  // life, above 200 another one. The count is the pool's high-water mark as
  // it stood before this frame's update pass.
  static void TrimFrame(Particle& p, float frameTime);
};
