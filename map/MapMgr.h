#pragma once
// The map hub: the one map, its glow lists, the background plates and the
// lightning clock, the world's per-frame map update, and the draw entry
// points the render passes call. Entity spawning, streaming, platforms,
// pickups and the other sub-managers come with the map code.
#include <array>
#include <memory>
#include <string>

class Map;
class GlowMgr;
class IvrenholdMgr;
class ContentManager;
class Texture2D;
class Effect;
class Player;
class Character;

class MapMgr {
 public:
  static constexpr int TOTAL_MAP_BACKS = 3;

  static inline Map* map = nullptr;  // null until Init
  static inline GlowMgr* glowMgr = nullptr;
  // The shrines of the map; null until built from it.
  static inline IvrenholdMgr* ivrenholdMgr = nullptr;
  // Background plates "gfx/mapback0".."gfx/mapback2" (null until loaded).
  static inline std::array<Texture2D*, TOTAL_MAP_BACKS> mapBack{};
  // Seconds to the next lightning strike; lightningStrike is set for the
  // frame of a strike.
  static inline float lightningFrame = 0;
  static inline bool lightningStrike = false;

  // Creates the empty map and the glow lists (start-up loader). With a
  // content manager the background plates are loaded too (a missing plate
  // throws ContentLoadException).
  static void Init(ContentManager* content = nullptr);
  // Removes the map and the glow lists (tests, shutdown).
  static void Shutdown();
  // After every map read: builds the map's moving parts (platforms, rot
  // wood, blink and rune blocks) and their run-time collision codes.
  static void GameInit(Map& map);
  // Will populate the world from the map's entity layer: monsters, props,
  // chests and switches by their script words (comes with the map
  // manager's spawning; until then nothing is placed).
  static void ProcessEntities() {}
  // Creates the character of entity-layer record i as the spawn pass places
  // it: the record's kind at its point (AI, team 1, facing 1 - its flag),
  // with the point as its spawn point; a hovering kind hovers there with its
  // hover target on it, any other stands on the floor under it (CharCols
  // GetMinY); "idle", or "sleep" for bats, crows and blobs and "chest" for
  // mimics. The slot, or -1 for no such record, an unknown kind or a full
  // pool. (The record's script, story flags and the reserve come with the
  // spawn passes.)
  static int CreateMapCharacter(int i);

  // The world update, once per playing frame: the map's clock and emitters,
  // then the lightning clock.
  static void Update();
  // Applies player p's story flags to the map's characters (spawn records
  // enabled or disabled by a flag); `verbose` logs what changes.
  static void ProcessFlagSet(Player* p, bool verbose = false);
  // Starts the map sequence named `name` (the sequence player comes with the
  // sequence code; until then nothing moves).
  static void FireSequence(const std::string&) {}
  // Repopulates the shrines after a rest, a respawn or a shrine event (comes
  // with the shrine code).
  static void IvrenholdRefresh() {}
  // Moves a respawned character out of a shrine whose creed its player
  // opposes (comes with the shrine code; until then no shrine is hostile).
  static void CheckSafeIvrenhold(Character&, Player&) {}
  // Advances the map's animation clock (menus run it without the world).
  static void UpdateDelta(float frameTime);
  // Lightning: counts down by frameTime; at or below 0 restarts at a random
  // 3..10 s and reports a strike.
  static bool UpdateLightning(float frameTime);
  // The flash added on the stormy areas while the next strike is near:
  // (0.3 - f) x 20 from 0.3 to 0.25, 1 from 0.25 to 0.1, f x 10 below 0.1,
  // 0 from 0.3 up.
  static float GetLightningFlash(float lightningFrame);

  // Draw passes (the caller has a sprite batch open; one is open on
  // return). DrawBack draws the background plate, then layers 0..3.
  static void DrawBack(Effect* effect, float alpha, Player* p);
  static void DrawIndoorBack(Effect* effect, float alpha, Player* p);  // layers 11..13
  static void DrawFore(Effect* effect, float alpha, Player* p);        // layers 6..10
  static void DrawIndoorFore(Effect* effect, float alpha, Player* p);  // layers 16..18
  // One blood-receiving layer (4, 5, 14 or 15) for the map-blood pass.
  static void DrawBloodBack(int layer, float alpha, Effect* effect, Player* p);
  // The queued additive sprites of layer 4 (indoors < 1) and 14 (indoors
  // > 0); DrawForeAdditives the same for layers 5 and 15. Each opens and
  // closes its own additive batch.
  static void DrawBackAdditives(float indoors);
  static void DrawForeAdditives(float indoors);
  // Draws and clears the normal glow list in an additive batch.
  static void DrawLight();
  // Will draw the map's entities of layer `layer` (5 or 15) at alpha (comes
  // with entity spawning).
  static void DrawMapEnts(int, float, Player*) {}
  // Will draw the portal glows of player p in an additive batch (comes with
  // the portal glow).
  static void DrawPortals(Player*) {}

  // The background plate and its colour for this frame (DrawBack).
  struct BackPlate {
    int plate = 0;
    float r = 0, g = 0, b = 0;
    // The previous area's plate fading out over it, -1 none.
    int prevPlate = -1;
    float pr = 0, pg = 0, pb = 0, pAlpha = 0;
  };
  static BackPlate GetBackPlate(const Player* p, float alpha);
};
