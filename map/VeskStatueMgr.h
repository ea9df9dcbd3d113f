#pragma once
// Death statues: where a player fell (or last stood safely), a crystal
// statue of the dead hero holds the Vesk the player carried; the player wins
// it back by striking the statue. One statue per player (Player::statue).
//
// The statue's place, clock and currency are game state, set when it is
// made; its picture (a 200 x 200 render target per player, kept by the
// program) is rendered at the start of the next drawn frame, read by drawing.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/graphics/Effect.h"
#include "platform/graphics/Texture2D.h"
#include "platform/math/Vector.h"

struct Particle;
class Character;
class GraphicsDevice;
class ContentManager;
class Player;

struct VeskStatue {
  // Width and height of the statue's picture.
  static constexpr int W = 200;

  bool exists = false;
  Vector2 loc{};
  // Animation clock (seconds; wraps by 100 pi past 200 pi).
  float frame = 0;
  // -1 intact, else seconds since struck (gone after 1 s).
  float destroyFrame = -1;
  // The currency held.
  int vesk = 0;

  // Stands the statue at loc, intact, its clock at 0.
  void Place(Vector2 at);
  // Takes the whole currency of c's player, whose count becomes 0 (0 when
  // c has no player).
  void SetVeskFromDeath(Character& c);
  // One frame: the clock, the struck statue's second, and the wisps while
  // near the camera (`camera`, the view's centre).
  void Update(float frameTime, Vector2 camera);
  // Whether a strike at `at` lands: within 60 px to either side, up to
  // 100 px above and 10 px below the place, on an intact statue.
  bool IsStruckAt(Vector2 at) const;
  // A point of the statue's triangle for (a, b) in 0..100 each: the apex
  // 100 px up, the base 100 px wide.
  static Vector2 TrianglePoint(float a, float b);
};

struct VeskStatueMgrState {
  // Some player's statue picture waits to be rendered.
  bool needsVeskStatue = false;
  bool operator==(const VeskStatueMgrState&) const = default;
};

// What VeskStatueMgr::Init loads (the content manager owns both) and the
// statue effect's parameters, found once.
struct VeskStatueMgrContent {
  struct Params {
    EffectParameterHandle x{"x"}, y{"y"}, afac{"afac"}, mx{"mx"}, my{"my"}, mfac{"mfac"}, gx{"gx"}, gy{"gy"};
    EffectParameterHandle gfac{"gfac"}, min{"min"}, NoiseTexture{"NoiseTexture"};
    bool operator==(const Params&) const = default;
  };
  Effect* effect = nullptr;
  Texture2D* noise = nullptr;
  Params params;
  bool operator==(const VeskStatueMgrContent&) const = default;
};

// The players' statue pictures and the device they are on (they must not
// outlive it).
struct VeskStatueMgrProgram {
  // One picture per player.
  static constexpr int PICTURES = 4;
  GraphicsDevice* device = nullptr;
  std::array<std::unique_ptr<RenderTarget2D>, PICTURES> target;
  bool operator==(const VeskStatueMgrProgram&) const = default;
};

class VeskStatueMgr {
 public:
  // The current world's statue requests.
  static VeskStatueMgrState& State();
  // The current content's effect and noise; the current program's pictures.
  static VeskStatueMgrContent& Content();
  static VeskStatueMgrProgram& Program();

  // Loads "fx/statue" and the noise texture into the current content
  // (content may be null: the statue draws plainly) and remembers the
  // device for the pictures in the current program.
  static void Init(ContentManager* content, GraphicsDevice* device);
  // The noise texture (null when missing), for the draw warm-up.
  static const Texture2D* NoiseTexture();
  // Renders the pending pictures (at the start of a frame's drawing); the
  // render target in use is restored.
  static void ProcessVeskStatues(GraphicsDevice* device);
  // Once per playing frame: every active player's statue.
  static void Update();
  static void Update(float frameTime);
  // Draws the statues in batches of their own, just before the scene's
  // alpha pass of the characters.
  static void Draw();
  // An attack particle strikes at `at`: the attacking player's own statue
  // breaks and gives its currency back.
  static void DoHit(const Particle& particle, Vector2 at);
  // Frees the pictures, which live on the device (the render targets'
  // release); a statue still standing is rendered again on the next frame
  // drawn.
  static void ReleaseTargs();
};
