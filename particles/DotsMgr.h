#pragma once
// A camera's ambient weather (dust, snow, rain, leaves, shooting stars).
// The records, their motion and drawing come with the particle code.

class Player;

class DotsMgr {
 public:
  explicit DotsMgr(Player* player) : player(player) {}
  Player* player;
  // The weather amounts of the camera's area, written by the colour grading
  // each frame.
  float dotsAlpha = 0, snowAlpha = 0, rainAlpha = 0, leavesAlpha = 0;
  // Once per frame from the main player's camera, with its current area.
  void Update(float frameTime, int curLayer);
  // The shooting star, drawn by the map's background pass over the sky of
  // the starry area.
  void DrawStar();
  // Will draw the weather behind and in front of the play plane (come with
  // the weather code).
  void DrawBack() {}
  void DrawFore() {}
};
