#pragma once
// The performance graph: the update and draw times of the last 100 frames,
// newest first, drawn as bars while the debug switch perfMode is on.

struct PerfBlip {
  float updateTime = 0.0f;  // seconds
  float drawTime = 0.0f;    // seconds
  bool operator==(const PerfBlip&) const = default;
};

struct PerfMgrState;

class PerfMgr {
 public:
  static constexpr int TOTAL_PERF_BLIPS = 100;

  // The current program's graph (base/BaseProgram.cpp).
  static PerfMgrState& State();

  // Clears the graph.
  static void Init();
  // Moves every record one place older (the oldest falls off) and stores the
  // new pair at index 0.
  static void Update(float updateTime, float drawTime);
  // Bars 2 px wide at x = 100 + 2 i, growing down from y = 100 (update time,
  // green) and y = 200 (draw time, red), 2 px plus 4 px per millisecond.
  // Draws Loaded::State().nullTex (the plain white texture) stretched over each bar
  // through the shared sprite batch, in a batch of its own: call it outside
  // any Begin/End. Does nothing before the batch and texture exist.
  static void Draw();
};

// The graph's records, part of the running program (base/BaseProgram.h).
struct PerfMgrState {
  // Index 0 is the newest frame.
  PerfBlip perfBlip[PerfMgr::TOTAL_PERF_BLIPS] = {};
  bool operator==(const PerfMgrState&) const = default;
};
