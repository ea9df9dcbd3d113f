#pragma once
// A camera's ambient weather: dust motes, snow, rain, falling leaves and the
// shooting star of the starry sky. Its records live in fixed arrays outside
// the particle pools, never die and are recycled in place around the
// camera's view; the colour grading sets how much of each kind shows every
// frame. Nothing allocates after construction, and a kind whose amount is 0
// is neither moved nor drawn.
#include <array>
#include <cstdint>

#include "platform/math/Vector.h"

class Player;
struct DotsMgrProgram;

class DotsMgr {
 public:
  static constexpr int TOTAL_DOTS = 64;
  static constexpr int TOTAL_FORE_FLAKES = 96;
  static constexpr int TOTAL_BACK_FLAKES = 240;
  static constexpr int TOTAL_FORE_RAIN = 64;
  static constexpr int TOTAL_BACK_RAIN = 128;
  static constexpr int TOTAL_FORE_LEAVES = 32;
  static constexpr int TOTAL_BACK_LEAVES = 160;

  struct Dot {
    Vector2 loc, traj;
    int depth = 0;
    float size = 0, frame = 0;
    float r = 1, g = 1, b = 1;
  };
  // Snowflakes and leaves.
  struct Flake {
    Vector2 loc, traj;
    int depth = 0;
    float frame = 0, rDir = 0, rotation = 0, size = 0;
    int idx = 0;
    bool fore = false;
  };
  struct Raindrop {
    Vector2 loc, traj;
    int depth = 0;
    float frame = 0, size = 0;
    int idx = 0;
    bool fore = false;
  };

  explicit DotsMgr(Player* player);
  // The weather's own generator (the running program's).
  static DotsMgrProgram& Program();
  // The camera's player: the records wrap around its camera's scroll point
  // (the projection's when it has none).
  Player* player;
  // The weather amounts of the camera's area, written by the colour grading
  // each frame.
  float dotsAlpha = 0, snowAlpha = 0, rainAlpha = 0, leavesAlpha = 0;

  std::array<Dot, TOTAL_DOTS> dot;
  std::array<Flake, TOTAL_FORE_FLAKES> foreFlake;
  std::array<Flake, TOTAL_BACK_FLAKES> backFlake;
  std::array<Raindrop, TOTAL_FORE_RAIN> foreRain;
  std::array<Raindrop, TOTAL_BACK_RAIN> backRain;
  std::array<Flake, TOTAL_FORE_LEAVES> foreLeaf;
  std::array<Flake, TOTAL_BACK_LEAVES> backLeaf;

  // The shooting star: time to the next one, its life (1 -> 0), its screen
  // point and direction.
  float starFrame = 0, starLife = 0;
  Vector2 starVec;
  float starRotation = 0;
  bool isInited = false;
  // The camera's area as of the last update.
  int curLayer = 0;

  // Once per frame from the main player's camera, with its current area;
  // seeds the records on the first call.
  void Update(float frameTime, int curLayer);
  // The back sets, behind the play plane (nothing inside the well).
  void DrawBack();
  // The dots and the front sets, in front of the play plane (inside the
  // well all snow).
  void DrawFore();
  // The shooting star, drawn by the map's background pass over the sky of
  // the starry area.
  void DrawStar();

 private:
  Vector2 CamScroll() const;
  void InitFlake(Flake& f, bool fore, bool leaf);
  void InitRain(Raindrop& d, bool fore);
  void InitDot(Dot& d);
  void UpdateFlakes(Flake* f, int n, bool leaf, float ft);
  void UpdateRain(Raindrop* d, int n, float ft);
  void UpdateDots(float ft);
  void DrawFlakes(const Flake* f, int n) const;
  void DrawLeaves(const Flake* f, int n) const;
  void DrawRain(const Raindrop* d, int n) const;
};

// The weather's part of the running program. Weather is decoration: it draws
// from a generator of its own, so how much of it falls (and how often a
// camera runs it) never changes the values the game's own generator hands to
// play. Every camera draws from the one sequence, which goes on across games.
struct DotsMgrProgram {
  uint64_t weatherState = 0x2545F4914F6CDD1Dull;
  bool operator==(const DotsMgrProgram&) const = default;
};
