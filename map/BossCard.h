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

struct BossCard {
  static constexpr int TOTAL_WISPS = 32;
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

  static bool IsActive() { return active; }
  // Once per playing frame while active, before the world update: the
  // confirmation (or the drop when the main character left the arenas) and
  // the clock.
  static void Update();
  // True while the card holds the world still (the clock between 1 and 4).
  static bool HoldsWorld() { return active && frame > HOLD_END && frame < HOLD_START; }
  static inline bool active = false;
  // The card's clock, 5 down to 0.
  static inline float frame = 0;
  // The card may run: confirmed once the main or co-op character stands
  // ready (the music plays the boss track only then).
  static inline bool confirmedOkay = false;
  // Starts the card for the boss character bossIdx (the camera calls it when
  // its player enters a boss arena). A boss that is not a live character of
  // a known kind starts nothing: logged, the card stays as it was.
  static void Set(int bossIdx, CamMgr* cam);
  // While the card is active it drives the projection (from the camera's
  // origin to the goal and back).
  static void UpdateScroll(CamMgr* cam);
  // A snapshot of the scene is wanted (the render pass renders it into
  // toastTarg, a screen-sized target the render passes create, and clears
  // the flag).
  static inline bool needsTarg = false;
  static inline RenderTarget2D* toastTarg = nullptr;
  // The camera's goal: above the boss by half its height, zoomed in by it.
  static inline Vector2 destVec{};
  static inline float destZoom = 0;
  // The wisps' points (random in the box above).
  static inline std::array<Vector2, TOTAL_WISPS> wisp{};
  // The boss's title in the first language, and "(" + its title in the
  // current language + ")".
  static inline std::string title, locTitle;
  static inline int bossIdx = -1;

  // The camera's goal height for a boss: the kind's box height, the
  // rectangle's height for giants, fixed heights for the dragon and the
  // torture tree.
  static float GoalHeight(int defIdx, bool giant, float boxHeight, float rectHeight);
  // The pan's progress 0..1 from the origin to the goal at clock `f`.
  static float PanProgress(float f);

  // No card running: the clock, the confirmation and the snapshot request
  // back to their start (the target belongs to the render passes).
  static void Reset() {
    active = false;
    frame = 0;
    confirmedOkay = false;
    needsTarg = false;
    destVec = {};
    destZoom = 0;
    title.clear();
    locTitle.clear();
    bossIdx = -1;
  }
};
