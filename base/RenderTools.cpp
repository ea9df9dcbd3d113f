/*
 * Helpers that let a render pass go on when something it needs is absent: null inputs end the call
 * early and load failures become a logged null. The sprite matrix and the full quad take their
 * size from the device's viewport, so set that first.
 */
#include "base/RenderTools.h"

#include <algorithm>
#include <exception>

#include "base/GameConsole.h"
#include "base/SpriteTools.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"

namespace RenderTools {

Effect* TryLoadEffect(ContentManager* content, const std::string& name) {
  if (!content) return nullptr;
  // The order of the handlers matters: closing is passed on first, so the general handler below
  // cannot log it and return null.
  try {
    return content->LoadEffect(name);
  } catch (const MainThreadClosed&) {
    throw;  // the game is closing: the loader stops, nothing is broken
  } catch (const std::exception& e) {
    GameConsole::WriteLine("Effect " + name + " not loaded: " + e.what());
    return nullptr;
  }
}

Texture2D* TryLoadTexture(ContentManager* content, const std::string& name) {
  if (!content) return nullptr;
  try {
    return content->LoadTexture(name);
  } catch (const MainThreadClosed&) {
    throw;  // the game is closing: the loader stops, nothing is broken
  } catch (const std::exception& e) {
    GameConsole::WriteLine("Texture " + name + " not loaded: " + e.what());
    return nullptr;
  }
}

void SetSpriteMatrix(Effect* effect, GraphicsDevice* device) {
  if (!effect || !device) return;
  const Viewport& vp = device->GetViewport();
  static EffectParameterHandle matrix("MatrixTransform");
  matrix(*effect).SetValue(SpriteBatch::DefaultProjection(vp.Width, vp.Height));
}

bool EnsureTarget(std::unique_ptr<RenderTarget2D>& target, GraphicsDevice* device, int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // Sizes are raised to 1 first, so a repeated 0 x 0 request matches the existing 1 x 1 target
  // instead of rebuilding it.
  if (target && target->Width() == width && target->Height() == height && target->Device() == device) return false;
  target.reset();
  // The old target is already released here, so false can also mean that there is no target.
  if (!device) return false;
  target = std::make_unique<RenderTarget2D>(device, width, height);
  return true;
}

void DrawFull(const Texture2D* texture, GraphicsDevice* device, Color color) {
  if (!texture || !device || !SpriteTools::State().sprite) return;
  const Viewport& vp = device->GetViewport();
  SpriteTools::State().sprite->Draw(texture, Rectangle(0, 0, vp.Width, vp.Height), color);
}

}  // namespace RenderTools
