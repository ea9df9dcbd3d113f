/*
 * Keeps the strongest shake rather than adding them up: a shake of 1 at 1000 units from the scroll
 * point counts as 0.75.
 */
#include "player/PlayerQuake.h"

#include "player/Player.h"

void PlayerQuake::SetQuake(float v, Vector2 loc) {
  if (!player) return;
  const CamMgr& cam = player->camMgr;
  if (loc.X < cam.tL.X || loc.X > cam.bR.X || loc.Y < cam.tL.Y || loc.Y > cam.bR.Y) return;
  float d = Vector2::DistanceSquared(loc, cam.scroll);
  if (d >= FADE_DIST_SQ) return;
  v *= 1.0f - d / FADE_DIST_SQ;
  if (v > quake) quake = v;
}

void PlayerQuake::Update(float frameTime) {
  if (quake > 0) {
    quake -= frameTime;
    if (quake < 0) quake = 0;
  }
}
