#pragma once
// The animated title logo: 19 cells of the logo sheet that fade in and swing
// into place on their own schedules, rendered into an auxiliary target and
// shown through the invert effect. Its clock `frame` is also the title
// camera's orbit clock; it advances here and nowhere else.
#include "platform/math/Math.h"

class ContentManager;
class Effect;
class GraphicsDevice;
class Player;
class RenderTarget2D;

struct LogoRenderState;
struct LogoRenderContent;

class LogoRender {
 public:
  // Cells of the logo sheet.
  static constexpr int IMG_VESK = 0;
  static constexpr int IMG_AND = 1;
  static constexpr int IMG_IVRENHOLD = 2;
  static constexpr int IMG_REL_BODY_1 = 3;  // .. IMG_REL_BODY_5 = 7
  static constexpr int IMG_O_BODY_1 = 8;
  static constexpr int IMG_O_BODY_2 = 9;
  static constexpr int IMG_O_RING_1 = 10;
  static constexpr int IMG_O_RING_2 = 11;
  static constexpr int IMG_TRIS = 12;
  static constexpr int IMG_LAND = 13;
  static constexpr int IMG_ROOTS = 14;
  static constexpr int IMG_STARS = 15;
  static constexpr int IMG_EARTH = 16;
  static constexpr int IMG_ALIGNMENT = 17;
  static constexpr int IMG_RING = 18;
  static constexpr int TOTAL_IMGS = 19;
  static constexpr float FRAME_MAX = 6.0f;
  // The logo's own clock is held here.
  static constexpr float DRAW_FRAME_HOLD = 5.0f;
  // Design height of the logo's layout in pixels.
  static constexpr float LAYOUT_HEIGHT = 1180.0f;

  // The title's clocks (the running program's) and the logo's sheet and
  // effect (the loaded content's).
  static LogoRenderState& State();
  static LogoRenderContent& Content();

  // One drawn piece of the logo: a cell at a screen point.
  struct Segment {
    int cell = 0;
    Vector2 loc{};
    float scale = 0;
    float rotation = 0;
    float value = 0;  // white at this alpha
  };
  static constexpr int TOTAL_SEGMENTS = 28;

  // Finds the logo sheet and loads the invert effect.
  static void Init(ContentManager* content);
  // One title frame of `frameTime` seconds for the player whose menus show:
  // the clocks, "omistart" and "omiloop", and the visibility.
  static void Update(Player* p, float frameTime);
  // 1 when the player's menus show the logo, else 0.
  static float TargetAlpha(const Player* p);

  // The fade-in of a segment: 0 before threshold - ramp (and while the logo
  // has not started), rising to 1 at the threshold with a small flicker.
  static float Fade(float threshold, float ramp);
  // The swing of a segment into its rest position (0 once the threshold has
  // passed).
  static float Turn(float threshold);
  // The segments in drawing order for a screen of the given size, at the
  // current clocks; `grow` is the extra scale of the closing fade. Returns
  // how many were written (TOTAL_SEGMENTS).
  static int Segments(Vector2 screen, float grow, Segment out[TOTAL_SEGMENTS]);

  // Renders the logo into `target` (cleared black, the segments in white,
  // then the parchment overlay) and returns to the previous target.
  static void Prepare(Player* p, GraphicsDevice* device, RenderTarget2D* target);
  // The invert effect's parameters at the current clocks.
  static float InvertVal();
  static float InvertAlpha();
  // Shows the logo rendered into `target` over the current target.
  static void Draw(RenderTarget2D* target);

  // The logo starts over (the game returned to the title): draw clock -1,
  // title time 0, fully visible (its pieces fade in again from nothing).
  static void Restart();
};

// The title's clocks as the running program holds them: the title clock at
// its start, the logo not started, fully visible.
struct LogoRenderState {
  // The title clock in seconds (slow rotations, the title camera's orbit).
  float frame = 0;
  // The logo's own clock: -1 before it starts, held at 5.
  float drawFrame = -1;
  // Seconds since the title began, up to 5.
  float drawAlpha = 0;
  // The logo's visibility, 0..1.
  float logoAlpha = 1;
  // Screen height / 1080 from the start, / LAYOUT_HEIGHT while drawing.
  float scale = 1;
  bool operator==(const LogoRenderState&) const = default;
};

// The logo's sheet and effect as loaded: none until the logo is set up.
struct LogoRenderContent {
  // The logo sheet (Textures index); -1 until loaded.
  int logoTexIdx = -1;
  // "fx/invert" ("val", "alpha"); null when missing (the logo then shows
  // without it).
  Effect* invertEffect = nullptr;
  bool operator==(const LogoRenderContent&) const = default;
};
