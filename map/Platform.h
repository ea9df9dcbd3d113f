#pragma once
// One moving platform: a map segment that the platform moves (vertical
// elevators, spin arms, water-wheel planks, skiffs) and that characters
// land on and ride.
#include <string>

#include "platform/math/Vector.h"

class Character;
class Map;
struct Seg;

class Platform {
 public:
  static constexpr int TYPE_VERTICAL = 0;
  static constexpr int TYPE_HORIZONTAL = 1;
  static constexpr int TYPE_SPIN = 2;
  static constexpr int TYPE_WHEEL = 3;
  static constexpr int TYPE_SKIFF_LEFT = 4;
  static constexpr int TYPE_SKIFF_RIGHT = 5;

  static constexpr int MODE_UP = 0;
  static constexpr int MODE_WAIT_TOP = 1;
  static constexpr int MODE_DOWN = 2;
  static constexpr int MODE_WAIT_BOTTOM = 3;
  static constexpr int MODE_SAIL_AWAY = 4;
  static constexpr int MODE_SAIL_WAIT = 5;

  // Elevator speeds (px/s): full speed, and the share of it kept at a stop;
  // the speed ramps over SLOW_ZONE px from either end.
  static constexpr float ELEVATOR_SPEED = 800.0f;
  static constexpr float ELEVATOR_MIN_SHARE = 0.15f;
  static constexpr float SLOW_ZONE = 300.0f;
  static constexpr float ELEVATOR_WAIT = 2.0f;
  static constexpr float SPIN_RADIUS = 350.0f;
  static constexpr float WHEEL_RADIUS = 240.0f;
  static constexpr float WHEEL_LENGTH = 1000.0f;
  static constexpr float PLANK_LENGTH = 192.0f;
  static constexpr float SKIFF_HALF_WIDTH = 288.0f;
  static constexpr float HALF_WIDTH = 96.0f;
  static constexpr int SPIN_ARMS = 4;
  static constexpr int WHEEL_PLANKS = 6;

  int ID = 0;
  int type = TYPE_VERTICAL;
  int segIdx = -1, layerIdx = -1;
  int mode = MODE_WAIT_TOP;
  float frame = 0;
  int minY = 0, maxY = 0;
  bool active = false;
  // The name sequences start the platform by; empty for none.
  std::string platName;
  Vector2 origLoc{};
  float prog = 0;
  int spinBaseSegIdx = -1, spinBaseLayerIdx = -1, spinCountIdx = 0;
  // Tilt (kept in 0..2pi) and the previous frame's tilt.
  float rotation = 0, pRotation = 0;
  Vector2 segLoc{}, pSegLoc{};
  bool operator==(const Platform&) const = default;

  // Sets up a platform of `type` on segment segIdx of layer layerIdx. An
  // elevator without both travel limits in its column, and a horizontal
  // elevator, log why and give false.
  bool Init(Map& map, int type, int layerIdx, int segIdx);
  // One frame: moves the segment (and a spin or wheel hub's sprite).
  void Update(Map& map, float frameTime);
  // Whether c, moving from pLoc to v, lands on the platform; a landing sets
  // c's Y to the surface.
  bool CheckLand(Character& c, Vector2 pLoc, Vector2 v) const;
  // Carries rider c (moving from pLoc) along with the platform; a rider
  // that leaves it gets `platform` -1. drawOnly places it without moving it
  // along or letting it go (used before drawing).
  void UpdateCharacter(Character& c, Vector2 pLoc, const Map* map, bool drawOnly);
  // Draws the platform at `alpha` (the caller has a batch open).
  void Draw(const Map& map, float alpha) const;

  bool IsSkiff() const { return type == TYPE_SKIFF_LEFT || type == TYPE_SKIFF_RIGHT; }
  bool IsElevator() const { return type == TYPE_VERTICAL || type == TYPE_HORIZONTAL; }
  // A wheel plank at this tilt is too steep to stand on.
  static bool IsSteep(float tilt);
  // Elevator speed at height y between the top and bottom stops.
  static float GetElevatorSpeed(float y, float top, float bottom);

 private:
  struct Plank {
    Vector2 a, b;  // ends, a.X <= b.X
    float HeightAt(float x) const;
  };
  static Plank MakePlank(Vector2 start, float tilt);
  Seg* GetSeg(Map& map) const;
  const Seg* GetSeg(const Map& map) const;
  void UpdateElevator(Seg& s, float frameTime);
  void UpdateWheel(Map& map, Seg& s);
  void UpdateSkiff(Map& map, Seg& s, float frameTime);
  void UpdateWheelRider(Character& c, Vector2 pLoc, bool drawOnly);
};
