#pragma once
// Render states and small value types of the graphics API.
#include <cstdint>

#include "platform/math/Math.h"

enum class Blend : uint8_t {
  One, Zero, SourceColor, InverseSourceColor, SourceAlpha, InverseSourceAlpha,
  DestinationColor, InverseDestinationColor, DestinationAlpha, InverseDestinationAlpha,
  BlendFactor, InverseBlendFactor, SourceAlphaSaturation
};

// Add: src*srcBlend + dst*dstBlend; Subtract: src*srcBlend - dst*dstBlend;
// ReverseSubtract: dst*dstBlend - src*srcBlend.
enum class BlendFunction : uint8_t { Add, Subtract, ReverseSubtract, Min, Max };

struct BlendState {
  BlendFunction ColorBlendFunction = BlendFunction::Add;
  Blend ColorSourceBlend = Blend::One;
  Blend ColorDestinationBlend = Blend::Zero;
  BlendFunction AlphaBlendFunction = BlendFunction::Add;
  Blend AlphaSourceBlend = Blend::One;
  Blend AlphaDestinationBlend = Blend::Zero;
  const char* Name = "custom";

  // The framework's four stock states. AlphaBlend expects premultiplied
  // colour; NonPremultiplied blends straight alpha.
  static const BlendState Opaque;
  static const BlendState AlphaBlend;
  static const BlendState NonPremultiplied;
  static const BlendState Additive;
  bool operator==(const BlendState& o) const {
    return ColorBlendFunction == o.ColorBlendFunction && ColorSourceBlend == o.ColorSourceBlend &&
           ColorDestinationBlend == o.ColorDestinationBlend && AlphaBlendFunction == o.AlphaBlendFunction &&
           AlphaSourceBlend == o.AlphaSourceBlend && AlphaDestinationBlend == o.AlphaDestinationBlend;
  }
};

enum class TextureFilter : uint8_t { Point, Linear, Anisotropic };
enum class TextureAddressMode : uint8_t { Clamp, Wrap, Mirror };

struct SamplerState {
  TextureFilter Filter = TextureFilter::Linear;
  TextureAddressMode AddressU = TextureAddressMode::Clamp;
  TextureAddressMode AddressV = TextureAddressMode::Clamp;
  int MaxAnisotropy = 4;
  const char* Name = "custom";

  static const SamplerState PointClamp;
  static const SamplerState PointWrap;
  static const SamplerState LinearClamp;
  static const SamplerState LinearWrap;
  static const SamplerState AnisotropicClamp;
  static const SamplerState AnisotropicWrap;
};

enum class CullMode : uint8_t { None, CullClockwiseFace, CullCounterClockwiseFace };

struct RasterizerState {
  CullMode Cull = CullMode::CullCounterClockwiseFace;
  bool ScissorTestEnable = false;
  const char* Name = "custom";

  static const RasterizerState CullNone;
  static const RasterizerState CullClockwise;
  static const RasterizerState CullCounterClockwise;
};

struct DepthStencilState {
  bool DepthBufferEnable = false;
  bool DepthBufferWriteEnable = false;
  const char* Name = "custom";

  static const DepthStencilState None;
  static const DepthStencilState Default;
  static const DepthStencilState DepthRead;
};

enum class SpriteSortMode : uint8_t { Deferred, Immediate, Texture, BackToFront, FrontToBack };

// Bit flags: flip the source image horizontally and/or vertically.
enum SpriteEffects : uint8_t { SpriteEffects_None = 0, FlipHorizontally = 1, FlipVertically = 2 };

enum class PrimitiveType : uint8_t { TriangleList, TriangleStrip, LineList, LineStrip };

struct VertexPositionColorTexture {
  Vector3 Position;
  Color Col;
  Vector2 TextureCoordinate;
  VertexPositionColorTexture() = default;
  VertexPositionColorTexture(Vector3 p, Color c, Vector2 uv) : Position(p), Col(c), TextureCoordinate(uv) {}
};

class Effect;
class Texture2D;

// One way the game draws: an effect (none: plain sprites), a blend and a
// sampler state, as sprites or as user primitives (with a BasicEffect or an
// effect), and what it samples. GraphicsDevice::WarmUp takes a list of them.
struct DrawCombination {
  // A texture the effect samples besides the main one, by its sampler's
  // name, as the game's draws set it (null: set, but to no texture).
  struct Extra {
    const char* sampler = nullptr;
    const Texture2D* texture = nullptr;
  };
  const Effect* effect = nullptr;
  const BlendState* blend = nullptr;      // null: AlphaBlend
  const SamplerState* sampler = nullptr;  // null: LinearClamp
  bool primitives = false;
  // The main texture: null for any (sheets, fonts, the interface), so one of
  // each kind of size the game has made.
  const Texture2D* texture = nullptr;
  // A sampler not listed reads what the effect's parameters bind now; one
  // never set reads the main texture, as in play.
  Extra extras[3] = {};
};

struct Viewport {
  int X = 0, Y = 0, Width = 0, Height = 0;
  float MinDepth = 0, MaxDepth = 1;
  Rectangle Bounds() const { return {X, Y, Width, Height}; }
  float AspectRatio() const { return Height ? float(Width) / float(Height) : 0.0f; }
};

struct DisplayMode {
  int Width = 0, Height = 0;
  int RefreshRate = 0;
  bool operator==(const DisplayMode&) const = default;
};

struct PresentationParameters {
  int BackBufferWidth = 1280;
  int BackBufferHeight = 720;
  bool IsFullScreen = false;
};
