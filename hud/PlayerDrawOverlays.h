#pragma once
// The full-screen overlays of one player: the smithing and transmutation
// reveal with its wisps, skiff fades, the pointer to lost Vesk, the zone
// title, the rune and level-up bursts and the end-game images. Main thread
// only; drawn by PlayerDraw.
#include <array>

#include "hud/PlayerDrawText.h"
#include "platform/math/Vector.h"

class Character;
class Player;

struct UpgradeWisp {
  Vector2 loc{};   // offset from the reveal's centre
  Vector2 traj{};  // px per second
  float frame = 0; // seconds of life left
  float rotation = 0;
  float rDir = 0;  // radians per second
  int idx = 41;    // particle sprite cell 41..49
};

class PlayerDrawOverlays {
 public:
  static constexpr int TOTAL_WISPS = 32;
  // The pointer sits on the ellipse this far inside the screen edges.
  static constexpr float VESK_POINTER_INSET = 100.0f;
  // Bits leave the pointer this many times a second.
  static constexpr float VESK_BITS_PER_SECOND = 20.0f;

  std::array<UpgradeWisp, TOTAL_WISPS> upgradeWisp{};

  // The reveal begins: the glow at NPC `npcIdx` (-1 none) and, for
  // transmutation, its sound.
  void StartUpgradeGlow(Player& p, int npcIdx, int type);
  // The reveal's clock runs down; its wisps start when the clock crosses 3 s.
  void UpdateUpgradeGlow(Player& p, float frameTime);
  void DrawUpgradeGlows(const Player& p, float scale);
  void DrawBoatTransitions(const Player& p, const Character& c);
  // The lost-Vesk pointer: places it, starts bits while the seeking ring
  // is worn, and draws bits and pointer.
  void DrawVeskOwner(Player& p, const Character& c, float frameTime);
  void DrawZoneTransition(Player& p, Vector2 bottomRight);
  void DrawRuneGet(const Player& p, const Character& c);
  void DrawLevelup(const Player& p, const Character& c);
  void DrawEndGame(const Player& p);

  // Where an off-screen point is shown: pulled onto the ellipse inset from
  // the screen edges along the line to the screen centre. `onScreen` tells
  // whether the point lies on the screen (then it is returned unchanged).
  static Vector2 GetPointerLoc(Vector2 screenPoint, Vector2 screenSize, bool* onScreen);
  // The reveal's overall alpha at clock t.
  static float GetUpgradeAlpha(float t);

 private:
  hudart::CachedText upgradeName;
  hudart::CachedText zoneName, zoneLocalName;
  hudart::CachedText poemLine[4];
  void DrawBurst(Vector2 at, float t, bool rune, int runeImg);
};
