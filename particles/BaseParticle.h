#pragma once
// The behaviour of a particle type: one shared instance per type id
// (ParticleCatalog), holding no per-particle state; everything it needs lives
// in the Particle record the pool passes in.
#include <memory>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

struct Particle;
class SpriteBatch;
class XTexture;

// What the particles of one draw pass are drawn with, read once for the
// pass: the sprite batch, the sheets and the projection of the characters'
// depth plane (plane 0). A pass draws every particle with the one it read.
struct ParticleDraw {
  // Null while there is no sprite batch.
  SpriteBatch* batch = nullptr;
  // The "sprites" sheet, null when it is not loaded.
  const XTexture* sprites = nullptr;
  // Every loaded sheet (Textures), for the behaviours that draw from others.
  const std::vector<std::unique_ptr<XTexture>>* sheets = nullptr;
  // Plane 0 of the view: its scroll point, half the view and its scale.
  Vector2 scroll;
  Vector2 halfScreen;
  float scale = 1;

  // The batch, the sheets and the view as they stand now.
  static ParticleDraw Read();
  // The screen point of a world point on plane 0
  // (ScrollManager::GetScreenLoc(loc, 0)).
  Vector2 ScreenLoc(Vector2 loc) const { return (loc - scroll) * scale + halfScreen; }
  // Sheet `idx` of the loaded sheets, null for one out of range or not
  // loaded.
  const XTexture* Sheet(int idx) const;
};

class BaseParticle {
 public:
  virtual ~BaseParticle() = default;

  // Makes the record live. A behaviour copies the arguments it uses into the
  // record, sets its life (`frame`) and anything else, then calls this.
  virtual void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner);
  // Moves by the velocity, ages by frameTime and frees the slot once its
  // life is spent.
  virtual void Update(Particle& p, float frameTime);
  // Draws nothing. `dc` is what the pass draws with.
  virtual void Draw(Particle& p, float brightness, const ParticleDraw& dc);

  // Draws cell `cell` of the "sprites" sheet at the screen point of the world
  // point `loc` (on the characters' depth plane), scaled by `scale` times
  // that plane's scale, in colour (r, g, b, a). A rotation that is not a
  // number draws as 0. The forms without `dc` read what they draw with
  // first, for a draw outside a particle pass.
  static void DrawFromTexture(Vector2 loc, int cell, Vector2 scale, float rotation, float r, float g, float b,
                              float a);
  static void DrawFromTexture(Vector2 loc, int cell, Vector2 scale, float rotation, float r, float g, float b,
                              float a, SpriteEffects effects);
  static void DrawFromTexture(Vector2 loc, int cell, float scale, float rotation, float r, float g, float b,
                              float a) {
    DrawFromTexture(loc, cell, Vector2(scale), rotation, r, g, b, a);
  }
  static void DrawFromTexture(const ParticleDraw& dc, Vector2 loc, int cell, Vector2 scale, float rotation, float r,
                              float g, float b, float a, SpriteEffects effects = SpriteEffects_None) {
    DrawAtScreen(dc, dc.ScreenLoc(loc), cell, scale * dc.scale, rotation, Color(r, g, b, a), effects);
  }
  static void DrawFromTexture(const ParticleDraw& dc, Vector2 loc, int cell, float scale, float rotation, float r,
                              float g, float b, float a) {
    DrawFromTexture(dc, loc, cell, Vector2(scale), rotation, r, g, b, a);
  }

  // The same cell at a screen point, the scale taken as it is (no depth
  // factor).
  static void DrawAtScreen(Vector2 screen, int cell, Vector2 scale, float rotation, Color color,
                           SpriteEffects effects);
  static void DrawAtScreen(const ParticleDraw& dc, Vector2 screen, int cell, Vector2 scale, float rotation, Color color,
                           SpriteEffects effects);

  // Crowding, for fast-decaying behaviours (call once per update): above
  // 100 particles in the pool the particle loses one more frame time of
  // life, above 200 another one. The count is the pool's high-water mark as
  // it stood before this frame's update pass.
  static void TrimFrame(Particle& p, float frameTime);
};
