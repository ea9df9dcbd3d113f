#pragma once
// The per-frame state machine of one character: timers, sleepers, the
// spawn-in gate, stamina and run speed, the ground, air and hover modes,
// locomotion and blocking from the keys, bars and body separation.
#include <array>
#include <string>
#include <vector>

#include "character/CharMovement.h"
#include "platform/math/Vector.h"

class Character;
class Map;
class MonsterDef;
class Player;

class CharUpdate {
 public:
  static constexpr int WARP_SORCEROR = 0;
  static constexpr int WARP_CLOAK = 1;
  static constexpr int MAX_AIR_GLIDES = 2;

  Character* c = nullptr;
  CharMovement movement;

  // Hit-stop left; while above 0 the character runs at a quarter speed
  // (counted down in real time by the character's frame).
  float slowTime = 0;
  // Drop-through and ladder-block timers (s).
  float dropFrame = 0, noladderFrame = 0;
  // A point the character is pulled to while airborne, and for how long
  // (an air juggle).
  Vector2 airJuggleVec{};
  float airJuggleFrame = 0;
  int warpType = WARP_SORCEROR;
  float warpInFrame = 0, warpOutFrame = 0;
  // Ghost bar values, floating health bar, hit flash.
  float gHP = 0, gSP = 0, gMP = 0;
  float showHP = 0, hpAlpha = 0, dmgVal = 0;
  float hitR = 0, hitG = 0, hitB = 0, hitP = 0;
  // Where the character last stood (the fall origin).
  Vector2 lastGroundedLoc{};
  Vector2 lastSafeGroundedLoc{};
  Vector2 lastSafeLoc{};
  std::array<int, 8> hitSwipeIdx{};
  int hitSwipeCount = 0;
  float hitSwipeFrame = 0;
  int lastAttackIdx = 0;
  int offhandTorchCatalogIdx = -1;
  // X where a leap stops (0 none).
  float leapGoal = 0;
  int canAirGlide = MAX_AIR_GLIDES;
  bool canDoubleJump = true;
  int downedCount = 0;
  bool canStomp = false;
  Vector2 lastSnd{};
  float lastSndFrame = 0;
  float chargeVal = 0;
  int bottleReadIdx = -1;
  bool canKeyItem = true;
  bool foreCape = false;
  float foreCapeTime = 0;
  int pIvren = -1;

  // The frame, with the character's time dt (already quartered during
  // hit-stop by Character::Update).
  void Update(float dt);
  // The character's time for a frame of frameTime: a quarter of it while
  // in hit-stop. Everything that runs on the character's time (its own
  // frame, its particles) takes it from here.
  float HitStopTime(float frameTime) const { return slowTime > 0 ? frameTime * 0.25f : frameTime; }
  // Spends stamina (never more than one action's cost below 0) and holds
  // regeneration for `hold` seconds.
  void BurnStamina(float burn, float hold);
  // Takes damage: health, the floating bar, the hit flash and a damage number.
  void Damage(Vector2 loc, float amount, int attackType);
  void UpdateBars(float dt);
  // The elemental sparks along a player's weapon swoosh that drawing asked
  // for (swoosh shapes 32..35); clears the request.
  void MakeSwooshDraws();
  // Ground contact after a move: platforms, slopes, edges.
  void CheckFalloff(Vector2 previous);
  // Pushes overlapping bodies apart.
  void CheckCharCols(float dt);
  void ApplyFriction(float dt);
  // A teleport spot on the ground near the AI's target, or (-1, -1); with
  // lineOfSight it must be in sight of the character.
  Vector2 GetWarpVec(bool lineOfSight);
  // Moves the character to a warp spot when one is found.
  void Warp();
  // Takes health; a character held in an execution keeps 1; a player's
  // health cap is wounded by a tenth of the amount (a twentieth with the
  // matching ring).
  void ReduceHealth(float amount);
  // Run speed (px/s).
  float GetRunSpeed() const;
  // The same for the kind `kind` (the character's, looked up by the caller).
  float GetRunSpeed(const MonsterDef* kind) const;
  // Forgets whom the current swing has struck.
  void ResetSwipes() { hitSwipeCount = 0; }

  // --- Attack and action input (CharUpdateAttack.cpp) ---
  // Ground actions from the keys, in order: the torch, attacks and parries,
  // strong and special attacks, item use, off-hand shots, grip and weapon-set
  // switches, the use button, shrine claims, rolls and jumps. weaponType is
  // the main weapon's type or -1.
  void CheckAttack(int weaponType);
  // Actions in a jump or flight animation while airborne: facing, air
  // blocks, weapon-set switch, the rune dash, air attacks, shots, items.
  void CheckAirAttack();
  // The item key: picks the first filled use slot from the selection and
  // starts the consumable or incantation in it.
  void StartUseItem();
  // Starts consumable `def` by its flags (shrine: the one the player stands
  // in, -1 none).
  void StartUseConsumableItem(const class LootDef& def, bool inAir, class Player* player, int shrine);
  // Jumps, or drops through the floor (JumpDrop); false when refused.
  bool DoJump();
  // Down held over a floor that can be dropped through.
  bool JumpDrop() const;
  // The item key at an unowned shrine's altar with a creed idol selected.
  void CheckIvrenholdClaim();
  // Puts a held torch away, restoring what it replaced; false when no torch
  // was in hand.
  bool CheckDropTorch(class Player* player);
  // The player carries a torch consumable.
  bool HasTorch() const;
  // The first carried torch burns frameTime of its durability; when it runs
  // out one torch is used up and the next starts with the item's full
  // durability. True when one burned out and another remains.
  bool BurnTorch(float frameTime);
  // The main weapon's refusal animation (an attack the equipment forbids).
  void SetFailAnimation();
  // A player out of stamina swings slowly.
  void TryStaminaSlowed();

  // --- Death, respawn and drops (CharUpdateDeath.cpp) ---
  // The story flag that marks a hardcore character dead for ever.
  static constexpr const char* HARDCORE_STR = "_#_DED4EVAR_#_";
  // Most currency pieces one death drops (a boss's).
  static constexpr int MAX_GOLD_PIECES = 10;

  // The death step, each frame while health is gone and the character is
  // not dying yet: in the air it is knocked into "jhit" and waits to land;
  // otherwise the bookkeeping runs and dyingFrame starts at 1.
  void UpdateDeath();
  // Starts the dying clock at 1 unless it already runs (restart: from 1
  // either way); true when the character was not dying before.
  bool StartDying(bool restart = false);
  // The dying timeline while dyingFrame > 0: drops, the boss burst, the
  // player's statue time, then removal or respawn.
  void UpdateDying(float dt);
  // Removes the character at the end of its death (arena bosses, map flags,
  // shrine lists).
  void KillMe();
  // Raises player p's character at its respawn point with full bars.
  void Respawn(Player& p);
  // A priest carries the freshly respawned player back.
  void DraggingRevive(Player& p);
  // What the dead character leaves: its currency, then its item drops at
  // the feet. Returns the drop strings that fell (none for bosses).
  std::vector<std::string> TryDrop(int killer);
  // An AI character's currency as pieces at its feet; returns the total.
  int DropGold(int killer);
  // Ties player p's carried currency to a character's spawn position or to
  // a place.
  void SetVeskTaker(Player& p, int charIdx);
  void SetVeskTaker(Player& p, Vector2 place);
  // Player p's carried currency goes into its death statue.
  void MakeVeskStatue(Player& p);
  // Splits `amount` into min(pieces, amount) pieces (at least one) whose
  // sum is exactly the amount; returns the piece count (0 for amount <= 0).
  static int SplitGold(int amount, int pieces, std::array<int, MAX_GOLD_PIECES>& out);

 private:
  // False when the frame ends in the step.
  bool UpdateSpawnIn(float dt);
  void UpdateSleeper();
  void UpdateBossChildren();
  void UpdateTripwire();
  void UpdateStamina(float dt);
  void UpdateGroundedCharacter(Vector2 previous, float dt);
  void UpdateAirborneCharacter(Vector2 previous, float dt, float speed);
  void UpdateHoverCharacter(float dt);
  void Locomotion(float dt, float runSpeed);
  // The state table; true when the row lets stamina regenerate.
  bool UpdateState(float dt, float runSpeed);
  // Standing on a blinking block of `map` (the current map) that has just
  // gone: the character falls.
  void FallThroughBlink(const Map* map);
  // A shrine character strayed from a desecrated shrine is put back or,
  // when listed by the shrine, removed; false when the frame ends there.
  bool UpdateDesecratedShrineChar();
  // The player's own frame: its shrine, debug refills, the replay, rings.
  void UpdatePlayerFrame(float dt);
  // Shrine walls and the shrine respawn point, after the moves.
  void UpdatePlayerShrine(Vector2 previous);
  // An upside-down character over an obelisk's limit drops back down.
  void FallFromObelisk();
  // Pushes this character out of a giant's outline.
  void PushOutOfGiant(const Character& giant, float dt);
  // The map clock's tenth at the last poison test.
  int poisonTenth = -1;
};
