#pragma once
// Small pieces the render passes share: loading an optional effect or
// texture (a missing or broken one is logged and the pass draws plainly),
// the sprite matrix an effect needs for the current target, and the
// full-target quad.
#include <memory>
#include <string>

#include "platform/math/Math.h"

class ContentManager;
class Effect;
class Texture2D;
class RenderTarget2D;
class GraphicsDevice;

namespace RenderTools {

// The effect or texture, or null when it cannot be loaded (the failure is
// written to the console).
Effect* TryLoadEffect(ContentManager* content, const std::string& name);
Texture2D* TryLoadTexture(ContentManager* content, const std::string& name);

// Sets "MatrixTransform" of `effect` to the sprite projection of the device's
// current viewport (the batch's own matrix is the identity in every pass).
void SetSpriteMatrix(Effect* effect, GraphicsDevice* device);

// A render target of width x height (each at least 1), re-created only when
// the size changed; true when it was (re)created.
bool EnsureTarget(std::unique_ptr<RenderTarget2D>& target, GraphicsDevice* device, int width, int height);

// Draws `texture` stretched over the whole current viewport in the open
// batch.
void DrawFull(const Texture2D* texture, GraphicsDevice* device, Color color);

}  // namespace RenderTools
