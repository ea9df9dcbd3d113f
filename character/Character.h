#pragma once
// One pooled character: every living or interactive thing in the world (a
// player's hero, a monster, an NPC, a chest, a switch, a trap ...). The
// slot's components are created once with it and reused for every spawn.
// Player and AI characters are driven the same way: each frame something
// fills `keys`, and all movement and action code reads only the keys.
//
// Units: world pixels with Y down, px/s, seconds; `loc` is the feet.
#include <string>
#include <string_view>
#include <vector>

#include "character/CharAI.h"
#include "character/CharAnim.h"
#include "character/CharBuffs.h"
#include "character/CharDraw.h"
#include "character/CharEquipment.h"
#include "character/CharKeys.h"
#include "character/CharRects.h"
#include "character/CharScript.h"
#include "character/CharStats.h"
#include "character/CharTrigs.h"
#include "character/CharUpdate.h"
#include "character/CharVox.h"
#include "platform/math/Vector.h"

class CharDef;
class MonsterDef;
class Player;

class Character {
 public:
  static constexpr int FACE_LEFT = 0;
  static constexpr int FACE_RIGHT = 1;
  static constexpr int STATE_GROUND = 0;
  static constexpr int STATE_AIR = 1;
  static constexpr int STATE_HOVER = 2;
  static constexpr int TEAM_GOOD_GUYS = 0;
  static constexpr int TEAM_BAD_GUYS = 1;
  static constexpr int TEAM_PILGRIM = 2;
  static constexpr float GRAVITY = 2500.0f;

  // Fall heights (px below the last grounded point).
  static constexpr float FALL_TOO_FAR = 300;
  static constexpr float FALL_PAIN = 720;
  static constexpr float FALL_MAJOR_PAIN = 1080;
  static constexpr float FALL_DEATH = 1440;

  // Aggro spreads to pack members this close (px) and in sight.
  static constexpr float AGGRO_CHAIN_X = 400;
  static constexpr float AGGRO_CHAIN_Y = 200;

  Character();
  Character(const Character&) = delete;
  Character& operator=(const Character&) = delete;
  // Makes the character in `slot` fresh where it stands, as a new slot:
  // every field at its start value, no torch, cloth or rope of its last
  // character, components bound; only the animation name's room is kept, so
  // that nothing is allocated.
  static void MakeFresh(Character& slot);

  bool exists = false;
  int ID = 0;
  // Changes with every spawn into this slot: whoever keeps a slot index
  // across frames can tell the character it meant from a newcomer.
  int spawnSerial = 0;
  Vector2 loc, traj;
  int state = STATE_GROUND;
  int face = FACE_LEFT;
  int monsterIdx = 0;
  int playerIdx = -1;
  int team = TEAM_GOOD_GUYS;
  float hp = 0, mp = 0;
  float stamina = 0, staminaHold = 0;
  float poise = 0;
  float hpCapDmg = 0, spCapDmg = 0;
  float dyingFrame = 0;
  float spawnin = 0;
  bool ethereal = false;
  float etherealFrame = 0;
  float parryFrame = 0;
  bool aggrod = false;
  // Character indices held by / holding this one in a grab or an execution,
  // -1 none.
  int grabbing = -1, grabbedBy = -1;
  int grabbingExe = -1, grabbedByExe = -1;
  int lastHitBy = -1;
  int platform = -1;
  int ivrenholdIdx = -1;
  int npcIdx = -1;
  bool npcFightMode = false;
  int npcStyle = -1;
  int mapIdx = -1;
  int bossParentIdx = -1, bossChildIdx = -1, bossChildCount = 0;
  bool boss = false, spawnedChild = false, removeIfReserve = false, flagForNPCRemoval = false;
  // Map flag bound to this character; empty none.
  std::string flag;
  std::vector<std::string> drops;
  Vector2 origVec;
  float hoverAngle = 0, hoverSpeed = 0;
  bool hoverSlide = false;
  bool floating = false;
  bool aiming = false;
  int arrowHitCount = 0, boltHitCount = 0;
  int grace = 0;

  CharAnim anim;
  CharScript script;
  CharTrigs trigs;
  CharDraw draw;
  CharKeys keys;
  CharUpdate update;
  CharAI charAI;
  CharRects rects;
  CharStats stats;
  CharEquipment equipment;
  CharBuffs buffs;
  CharVox vox;

  // (Re)spawns the slot as kind `monster`. An unknown or unusable kind
  // leaves the slot as it was and answers false.
  bool Init(std::string_view monster, Vector2 loc, int face, int playerIdx, int team);
  // One frame: frameTime is the frame's scaled time, realTime its real
  // time (hit-stop runs out in real time).
  void Update(float frameTime, float realTime);
  // Hands the cloths this frame's time to step and the floor to keep above
  // (part of Update; a character played outside the pool calls it itself).
  void UpdateCloths(float frameTime);
  void Draw(bool dyingBossMode);
  // The aim marks' direction while aiming: lookVec when its squared length
  // exceeds 0.5, else keyMove; false when that one is not pushed that far
  // either. The angle (0..2 pi, y down) is kept within 1.1 rad of the
  // horizontal.
  static bool GetAimAngle(Vector2 lookVec, Vector2 keyMove, float& angle);
  // Five marks from 70 px above the feet (below when upside down) along
  // the aim, the last one larger.
  void DrawAimMarks(float angle) const;

  // The kind (monster catalogue entry) and its character definition; null
  // when the catalogue or definition is missing.
  const MonsterDef* GetDef() const;
  const CharDef* GetCharDef() const;
  // The character definition of a kind (null: none), for a caller that has
  // the kind already.
  static const CharDef* CharDefOf(const MonsterDef* kind);
  // The controlling player, or null.
  Player* GetPlayer() const;
  // Binds the character to player p and activates its equipment.
  void SetPlayerIdx(int p);

  // Puts the character on its feet at floor height y, as the world places a
  // character standing (rather than dropping it to land): on the ground,
  // still, in "idle" from its first frame, its falls measured from there.
  void StandAt(float y);

  void Aggro(bool aggrodByFriend);
  // A running jump (keyframe script).
  void RunJump();
  void SetJump(float p);
  void Parry();
  bool IsAttacking() const;
  bool IsUpsideDown() const { return buffs.IsUpsideDown(); }

  // Height fallen since the last grounded point (sign reversed upside down).
  float FallHeight() const;
  bool FallingTooFar() const;
  bool FallingPain() const;
  bool FallingMajorPain() const;
  bool FallingDeath() const;
  bool FallingMonsterDeath() const;

  // The hold on this character breaks: its holder plays "fhit" and falls
  // from where it is, this character plays "idle".
  void BreakHold();

  void AddHP(float p);
  void AddSP(float p);
  void AddMP(float p);
  void AddVesk(int n);
  void UseItem();

 private:
  // A new slot whose animation name takes `nameRoom`'s storage.
  explicit Character(std::string&& nameRoom);
  // Points the components at this character.
  void Bind();
  void ResetForSpawn(Vector2 at, int faceDir, int player, int teamCode);
};
