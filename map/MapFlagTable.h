#pragma once
// What the map flag of a segment's sheet cell means to drawing: hidden
// (drawn by someone else, or a marker), swaying, or sent to the additive or
// no-parchment sub-pass of its layer.
#include <cstdint>

struct MapFlagDraw {
  enum Kind : uint8_t {
    NORMAL,        // drawn in the layer's graded batch
    HIDDEN,        // never drawn as a map sprite; adds no lights
    ADDITIVE,      // queued for the additive sub-pass
    NO_PARCHMENT,  // queued for the no-parchment sub-pass
    BOTH,          // queued for both sub-passes (the blue waves)
  };
  Kind kind = NORMAL;
  // Sway: rotation += cos(swaySpeed x delta + loc.X + loc.Y) x swayAmp.
  float swaySpeed = 0;
  float swayAmp = 0;
};

// The entry of a map flag; flags outside the table are ordinary sprites.
const MapFlagDraw& GetMapFlagDraw(int flag);
