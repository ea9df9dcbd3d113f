#pragma once
// One player's camera. Every frame it decides where the camera looks and how
// close it is: following the character with a look-ahead, framing boss
// arenas and shrines, closing in for menus, executions and conversations,
// joining the co-op partner and shaking; then it hands its scroll and zoom
// to the screen projection (ScrollManager).
//
// Area changes blend the indoor look: `curLayer` and `prevLayer` are area ids
// of the map grid, `layerTransitionFrame` runs from 0 to 1 across a change
// (1 when none runs) and `indoors` moves from the old area's indoor value to
// the new one's.
#include <memory>

#include "platform/math/Vector.h"
#include "player/PlayerQuake.h"

class Player;
class Character;
class DotsMgr;

class CamMgr {
 public:
  static constexpr float PLAY_ZOOM = -11.0f;
  static constexpr float LOOK_AHEAD = 200.0f;        // units ahead of the character
  static constexpr float LOOK_AHEAD_SPEED = 200.0f;  // units per second
  static constexpr float DEEP_FALL_Y = 52000.0f;

  explicit CamMgr(Player* player = nullptr);

  Player* player;
  // This camera's projection.
  Vector2 scroll{};
  float zoom = -10.0f;
  // This frame's goal point.
  Vector2 gScroll{};
  // Smoothed look input.
  Vector2 lookVec{};
  // Current horizontal look-ahead.
  float xOut = 0;
  // 0 outdoors .. 1 indoors, blended over area changes.
  float indoors = 0;
  // On the ship areas (6 and 7).
  bool ocean = false;
  int curLayer = 0;
  int prevLayer = 0;
  float layerTransitionFrame = 1.0f;
  float bossDarkAlpha = 0;
  // The active arena the character stands in, -1 none.
  int latestArenaIdx = -1;
  // Shrine candle glow, 0..1.
  float candleAlpha = 0;
  // Scarecrow fright, 0..1 (the music reads it).
  float scarecrowfreak = 0;
  float boatInFrame = 0;
  // Progress along the end-game escape path: the segment from node
  // namelessEndNode to the next, and how far along it (0..1).
  float namelessCamFrame = 0;
  int namelessEndNode = 0;
  // World points at the view's corners on the depth-1 plane.
  Vector2 tL{}, bR{};
  // Scroll and zoom saved for the boss card.
  Vector2 originVec{};
  float origZoom = -10.0f;
  // The player's screen shake.
  PlayerQuake quake;
  // The player's weather, created with the camera.
  std::shared_ptr<DotsMgr> dotsMgr;

  // Once per frame for each active player.
  void Update();

  // A zoom kick of p that the follow rule then eases out. With a co-op
  // partner the kick is p x 0.01, unless (second form) both characters
  // belong to players.
  void ZoomBump(float p);
  void ZoomBump(float p, int meIdx, int otherIdx);

  // The look-ahead the camera aims for: 200 toward the facing, halved with a
  // co-op partner, quartered in the shell-zoom video mode, 0 for the
  // end-game character, halved again while juggled in the air.
  static float GetLookAheadTarget(int face, bool coop, int vidMode, bool endGameCharacter, bool juggled);
  // Moves xOut toward the target at 200 per second.
  void UpdateLookAhead(float target, float frameTime);
  // The area change rule: starts, reverses or waits with a transition,
  // advances it (x 10 between an indoor and an outdoor area, x 0.25 between
  // areas of one kind when one is area 12) and blends `indoors`.
  void UpdateLayer(int layer, float frameTime);
  // The indoor value (0 or 1) of an area id; ids outside the table count as
  // outdoors.
  static float GetIndoors(int layer);
  bool LayerTransitionRuns() const { return layerTransitionFrame < 1.0f; }

 private:
  // The point on the end-game escape path at the current progress.
  Vector2 GetNamelessPathPoint() const;

  // The steps of Update, in order; Step carries what they share.
  struct Step;
  bool FindFollowed(Step& f);
  void FindArenaAndShrine(Step& f);
  void AimLookAhead(Step& f);
  void FindLayer(Step& f);
  void EaseBoatIn(const Step& f);
  void AdvanceEscapePath(Step& f);
  void FollowFallOrMotion(const Step& f);
  void SetZoomGoal(Step& f);
  void FadeBossDark(const Step& f);
  void FrameArena(Step& f);
  void FrameShrine(Step& f);
  void CloseUp(Step& f);
  void ScarecrowFright(Step& f);
  void JoinPartner(Step& f);
  void TakeHead(Step& f);
  void LeadAlongEscapePath(Step& f);
  void Shake(const Step& f);
  void Follow(const Step& f);
  void KeepEdgesOffScreen();
  void TitleScene();
  void Publish(const Step& f);
  void EnterArena(const Step& f);
};
