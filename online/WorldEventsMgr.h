#pragma once
// Timed world events driven by the world values. The events, their windows
// and the world messages come with the online code; the map reads the
// candle-tree state.
class WorldEventsMgr {
 public:
  // Progress of the world's candle count toward its threshold (0..1).
  static inline float candleVal = 0;
  // The candle-tree event is on.
  static inline bool candleMode = false;
};
