#pragma once
// The map hub: the one map, its glow lists, the background plates and the
// lightning clock, the world's per-frame map update, and the draw entry
// points the render passes call; spawning the map's characters and props,
// streaming them through the reserve, story flags, rests and the ambience of
// the area the players stand in.
#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "map/EntityScript.h"
#include "map/GlowMgr.h"
#include "map/PortalGlowMgr.h"
#include "map/ReserveEntities.h"
#include "platform/math/Vector.h"

class Map;
class IvrenholdMgr;
class ContentManager;
class Texture2D;
class Effect;
class Player;
class Character;

struct MapMgrState {
  // Seconds to the next lightning strike; lightningStrike is set for the
  // frame of a strike.
  float lightningFrame = 0;
  bool lightningStrike = false;
  // Parked characters and props.
  ReserveEntities reserveEntities;
  // One script per spawn record, built on the first spawn pass after a map
  // read (or in a fresh world); each remembers the character it spawned.
  std::vector<EntityScript> entityScript;
  bool entityScriptBuilt = false;
  // The scene's glow lists, refilled every frame.
  GlowMgr glow;
  // The warm light in the openings between indoors and outdoors.
  PortalGlowMgr portalGlow;
  bool operator==(const MapMgrState&) const = default;
};

// What Init loads. The pictures belong to the content manager.
struct MapMgrContent {
  static constexpr int TOTAL_MAP_BACKS = 3;
  MapMgrContent();
  ~MapMgrContent();
  MapMgrContent(const MapMgrContent&) = delete;
  MapMgrContent& operator=(const MapMgrContent&) = delete;
  // The map Init made; `map` may point at a test's own instead.
  std::unique_ptr<Map> ownMap;
  Map* map = nullptr;  // null until Init
  // Background plates "gfx/mapback0".."gfx/mapback2" (null until loaded).
  std::array<Texture2D*, TOTAL_MAP_BACKS> mapBack{};
  // The world map's picture "gfx/worldmap" (null until loaded).
  Texture2D* worldMap = nullptr;
  bool operator==(const MapMgrContent&) const = default;
};

class MapMgr {
 public:
  static constexpr int TOTAL_MAP_BACKS = MapMgrContent::TOTAL_MAP_BACKS;

  // The current world's map state.
  static MapMgrState& State();
  // The map and the pictures Init loads.
  static MapMgrContent& Content();
  // The current world's shrines: empty until built from the map.
  static IvrenholdMgr& Shrines();

  // Creates the empty map (start-up loader). With a
  // content manager the glows' light effect and stain, the background
  // plates and the world map are loaded too (a missing plate throws
  // ContentLoadException).
  static void Init(ContentManager* content = nullptr);
  // The asset names of the background plates and the world map, in the
  // order Init loads them.
  static std::vector<std::string> TextureNames();
  // After every map read: builds the map's moving parts (platforms, rot
  // wood, blink and rune blocks) and their run-time collision codes; the
  // entity scripts are built again on the next spawn pass.
  static void GameInit(Map& map);
  // Populates the world after a map load or a new or loaded game: the
  // breakable props of layers 5 and 15, then the spawn pass.
  static void ProcessEntities();
  // The spawn pass. `refresh` spawns again only what a rest brings back;
  // `veskBatsOnly` only replaces the bats on the players' lost Vesk.
  static void CreateMonsters(bool refresh, bool veskBatsOnly);
  // Spawns record i for player p (its flags decide), live when it lies in a
  // watched block, else parked. Fallen-body props only with
  // includingPropChars.
  static void CreateMonster(int i, Player* p, bool refresh, bool includingPropChars);
  // Creates the character of entity-layer record i as the spawn pass places
  // it (script, flags and ship-battle marauder included) in the pool: the
  // slot, or -1 for no such record, an unknown kind, a full pool or a
  // record its flags remove.
  static int CreateMapCharacter(int i, Player* p = nullptr);
  // How record i comes into the world, worked out from its kind, its script
  // and the players' flags, before any character exists. `parked` gives the
  // reserve's pose (ground snap except for bats, crows and blobs; "trap",
  // "sleep", "open" or "chest" by kind) instead of a live spawn's.
  struct SpawnPlan {
    int monsterIdx = -1;
    Vector2 loc;
    int face = 0;
    bool hover = false;
    std::string anim;       // empty: the kind's default
    bool animHeld = false;  // held on its last keyframe
    std::string flag;
    bool boss = false;
    bool deadin = false;
    int npcStyle = -1;
    std::vector<std::string> drops;
    bool snapSequencesOn = false;  // an owned switch opens its sequences
  };
  // False when the record spawns nothing: no such record, "deadprop", an
  // unknown kind, or its flags remove it. flagsOf decides disabledflag and
  // enabledflag (null: the main player); owned flags are the main player's.
  static bool PlanSpawn(int i, const Player* flagsOf, bool parked, SpawnPlan& out);
  // Plays animation `name` and, when held, jumps to its last keyframe.
  static void PlayAnim(Character& c, std::string_view name, bool held);
  // A ship-battle kind's marauder, holding character idx.
  static void AddMarauder(int idx);
  // Kinds that a rest brings back (NPC, monster, traps, critter, mimic).
  static bool IsRefreshType(int type);
  // The ambient loops of area `area` (none for an unknown area).
  static std::span<const int> GetAmbientLoops(int area);
  // Whether a strike sounds "rainthunder" in area `area`.
  static bool ThunderArea(int area);

  // The world update, once per playing frame: the map's clock and emitters,
  // the streaming, the lightning clock and the players' ambient loops.
  static void Update();
  // Applies player p's story flags to the map's characters (spawn records
  // enabled or disabled by a flag); `verbose` logs why a record is off.
  static void ProcessFlagSet(Player* p, bool verbose);
  static void ProcessFlagSet(Player* p) { ProcessFlagSet(p, false); }
  // Sequences and platforms by name: FireSequence starts those that are
  // off, SetSequenceToOn snaps them open, SetSequenceToOff snaps them shut.
  static void FireSequence(std::span<const std::string> names);
  static void FireSequence(const std::string& name) { FireSequence(std::span<const std::string>(&name, 1)); }
  static void SetSequenceToOn(std::span<const std::string> names);
  static void SetSequenceToOff(std::span<const std::string> names);
  // Repopulates the world after a rest, a respawn or a shrine event:
  // monsters and NPCs come back, opened chests and fired switches stay.
  static void IvrenholdRefresh();
  // Moves a respawning character out of a shrine whose creed its player
  // opposes.
  static void CheckSafeIvrenhold(Character& c, Player& p);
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
  // Draws the platforms and rot wood of layer `layer` (5 or 15) at alpha
  // (the caller has an alpha batch open).
  static void DrawMapEnts(int layer, float alpha, Player* p);
  // The portal glows of player p (the caller has an additive batch open).
  static void DrawPortals(Player* p);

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
