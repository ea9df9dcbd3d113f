/*
 * Wraps a basic effect so that meshes given in screen points can be drawn between a character's
 * sprites. Init must have run with a device before Begin and Draw, which callers check with
 * Ready(). A mesh draw then runs Begin, Draw and RestoreCharacterBatch in that order, because
 * Begin closes the open sprite batch and the restore opens the next one.
 */
#include "character/cloth/MeshDraw.h"

#include <algorithm>

#include "base/SpriteTools.h"
#include "character/Character.h"
#include "character/draw/CharEffects.h"
#include "content/MonsterDef.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"

MeshDraw::MeshDraw() = default;
MeshDraw::~MeshDraw() = default;

void MeshDraw::Init(GraphicsDevice* device) {
  device_ = device;
  effect_ = device ? std::make_unique<BasicEffect>(device) : nullptr;
  if (!effect_) return;
  effect_->VertexColorEnabled = true;
  effect_->TextureEnabled = true;
  effect_->World = Matrix::Identity();
  effect_->View = Matrix::CreateLookAt(Vector3(0, 0, 10), Vector3(0, 0, 0), Vector3(0, 1, 0));
  SetProjection(screenSize_);
}

void MeshDraw::Shutdown() {
  effect_.reset();
  device_ = nullptr;
}

void MeshDraw::SetProjection(Vector2 size) {
  screenSize_ = size;
  if (effect_) effect_->Projection = Matrix::CreateOrthographic(size.X, size.Y, 1, 300);
}

// The origin moves to the middle of the screen and Y turns upward: at 1920 x 1080, (0, 0) becomes
// (-960, 540) and (960, 540) becomes (0, 0).
Vector3 MeshDraw::ToVertex(Vector2 s) const {
  return Vector3(s.X - screenSize_.X / 2, -s.Y + screenSize_.Y / 2, 0);
}

// Alpha 1 with gore 0.1 gives 0.6, and from gore 0.25 on it is 0. The tint comes last and
// overrides both.
Color MeshDraw::NodeColor(float brightness, float alpha, float gore, bool tint) {
  const float b = std::min(brightness, 1.0f);
  if (gore > 0) alpha = std::max(0.0f, alpha - 4 * gore);
  if (tint) alpha = 0;
  return Color(b, b, b, alpha);
}

// The batch is ended before the device states are set, so that its sprites are not drawn with the
// mesh's states. Apply comes last because it hands the texture and matrices set so far to the
// device.
void MeshDraw::Begin(Texture2D* texture) {
  if (SpriteTools::State().sprite && SpriteTools::State().sprite->InBegin()) SpriteTools::End();
  effect_->Texture = texture;
  device_->blendState = &BlendState::NonPremultiplied;
  device_->samplerState = &SamplerState::LinearClamp;
  device_->rasterizerState = &RasterizerState::CullCounterClockwise;
  device_->depthStencilState = &DepthStencilState::None;
  effect_->Apply();
}

void MeshDraw::Draw(const VertexPositionColorTexture* vertices, int numVertices, const int16_t* indices,
                    int triangles) {
  device_->DrawUserIndexedPrimitives(PrimitiveType::TriangleList, vertices, 0, numVertices, indices, 0, triangles);
}

// A gore of -1 means no gore effect; 0 still starts it. A tint needs the character's hit colour,
// so with a null character it falls through to the alpha batch.
void MeshDraw::RestoreCharacterBatch(const Character* c, float gore, bool tint) {
  if (gore > -1) {
    const MonsterDef* kind = c ? c->GetDef() : nullptr;
    CharEffects::StartGore(gore, kind ? kind->creature : 0);
  } else if (tint && c) {
    CharEffects::StartHitTint(c->update.hitR, c->update.hitG, c->update.hitB, c->update.hitP);
  } else {
    if (SpriteTools::State().sprite && SpriteTools::State().sprite->InBegin()) SpriteTools::End();
    SpriteTools::BeginAlpha();
  }
}
