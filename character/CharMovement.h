#pragma once
// The swept move of one character through the collision grid: horizontal
// sub-steps with walls, slopes and stairs, vertical sub-steps with ledge
// grabs, ladders, landings and head bumps, wall cling, the landing rules
// with fall damage, and climbing on and along ladders. The per-frame modes
// call Move once a frame with this frame's displacement.
#include "platform/math/Vector.h"

class Character;
class Player;

class CharMovement {
 public:
  // Body half-width, head height, sub-step length (px).
  static constexpr float HALF_WIDTH = 20;
  static constexpr float HEAD_HEIGHT = 80;
  static constexpr float SUB_STEP = 16;
  // Ladder slides and climbing steps (px/s, px).
  static constexpr float LADDER_SLIDE_SPEED = 500;

  Character* c = nullptr;

  // Moves the character from pLoc (its position before this frame's moves)
  // by `move`.
  void Move(Vector2 pLoc, Vector2 move);
  // Ends a fall; with setLoc the feet snap to the surface first.
  void Land(bool setLoc);
  // Takes the ladder whose cell holds `code` when there is one to climb.
  bool JumpOnLadder(int code);

  // Ladder climbing, run by the per-frame update. Grounded: up over a
  // ladder (players with active equipment) or down above a ladder top
  // starts climbing; true while doing so. On a ladder ("ladder" and its
  // transitions): the climbing keys.
  bool UpdateLadderEntry(float frameTime);
  void UpdateLadder();

  // The number of sub-steps for a move of this length.
  static int SubSteps(float length);

 private:
  void MoveHorizontal(Vector2 pLoc, float moveX, bool& cling, int& clingCol);
  void MoveVertical(float moveY);
  void PlayerRulesAfterSweep(Vector2 pLoc, int pArea);
  // The main character reached the well: a dying partner rises beside it
  // and is offered the way home.
  void RescueAtWell(Player* mainP, Player* coopP);
  bool TrySideLedgeGrab(float moveX, bool upside);
  bool TryLowerLedgeGrab(float moveX);
  bool TryMiddleLedgeGrab();
  // Takes a moving platform met by the point 110 px above the feet.
  bool GrabPlatformAbove(Vector2 prev);
  void Grab(float x, float y, const char* anim);
  void LandingAnimation(int fallLevel);
  void Dust(int count, Vector2 along);

  // The horizontal part of the move being made (ledge grabs read it).
  float moveX_ = 0;
};
