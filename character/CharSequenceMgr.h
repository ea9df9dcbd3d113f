#pragma once
// Death replays: recorded runs of fallen players played back as ghosts.
class GraphicsDevice;

class CharSequenceMgr {
 public:
  // Will render each playing replay's ghost into its target before the
  // scene is drawn (comes with the replays).
  static void Prepare(GraphicsDevice*) {}
};
