#pragma once
// The boss introduction card's state, beside the arenas whose bosses it
// introduces: the camera starts it when its player enters a boss arena and
// hands it the projection while it runs, the HUD and the music wait for its
// confirmation, the render passes take its snapshot. menu/BossToast draws it.
//
// The card's clock runs from 5 down to 0 once a player character stands
// ready: above 4 the camera pans to the boss, from 4 to 1 the world holds
// still under the snapshot, below 1 the camera returns.
#include <array>
#include <string>

#include "platform/math/Vector.h"

class CamMgr;
class RenderTarget2D;

struct BossCardState {
  static constexpr int TOTAL_WISPS = 32;
  bool active = false;
  // The card's clock, 5 down to 0.
  float frame = 0;
  // The card may run: confirmed once the main or co-op character stands
  // ready (the music plays the boss track only then).
  bool confirmedOkay = false;
  // A snapshot of the scene is wanted (the render pass renders it into
  // BossCard::Content().toastTarg and clears the flag).
  bool needsTarg = false;
  // The camera's goal: above the boss by half its height, zoomed in by it.
  Vector2 destVec{};
  float destZoom = 0;
  // The wisps' points (random in the box BossCard::WISP_W x WISP_H).
  std::array<Vector2, TOTAL_WISPS> wisp{};
  // The boss's title in the first language, and "(" + its title in the
  // current language + ")".
  std::string title, locTitle;
  int bossIdx = -1;
  bool operator==(const BossCardState&) const = default;
};

struct BossCardContent {
  // The screen-sized target the render passes create and render the
  // card's snapshot into (State().needsTarg asks for it); theirs.
  RenderTarget2D* toastTarg = nullptr;
  bool operator==(const BossCardContent&) const = default;
};

struct BossCard {
  static constexpr int TOTAL_WISPS = BossCardState::TOTAL_WISPS;
  // The clock's start and the marks of its stretches.
  static constexpr float START = 5;
  static constexpr float HOLD_START = 4;
  static constexpr float HOLD_END = 1;
  // Clock seconds per second in each stretch: the pan, the hold, the return.
  static constexpr float PAN_RATE = 0.9f;
  static constexpr float HOLD_RATE = 0.615f;
  static constexpr float RETURN_RATE = 1;
  // The wisps start in this box (screen pixels from the centre, before
  // their mirroring into the four quadrants).
  static constexpr float WISP_W = 640, WISP_H = 360;

  // The current world's card.
  static BossCardState& State();

  static bool IsActive() { return State().active; }
  // Once per playing frame while active, before the world update: the
  // confirmation (or the drop when the main character left the arenas) and
  // the clock.
  static void Update();
  // True while the card holds the world still (the clock between 1 and 4).
  static bool HoldsWorld() {
    const BossCardState& s = State();
    return s.active && s.frame > HOLD_END && s.frame < HOLD_START;
  }
  // Starts the card for the boss character bossIdx (the camera calls it when
  // its player enters a boss arena). A boss that is not a live character of
  // a known kind starts nothing: logged, the card stays as it was.
  static void Set(int bossIdx, CamMgr* cam);
  // While the card is active it drives the projection (from the camera's
  // origin to the goal and back).
  static void UpdateScroll(CamMgr* cam);
  // The target the card's snapshot is rendered into.
  static BossCardContent& Content();

  // The camera's goal height for a boss: the kind's box height, the
  // rectangle's height for giants, fixed heights for the dragon and the
  // torture tree.
  static float GoalHeight(int defIdx, bool giant, float boxHeight, float rectHeight);
  // The pan's progress 0..1 from the origin to the goal at clock `f`.
  static float PanProgress(float f);
};
