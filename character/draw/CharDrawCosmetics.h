#pragma once
// The drawing companion of an equipped character for its face and carried
// things: mouth, eyes and brows, the shield on the arm or the back, the
// weapon slung on the back, the quick-use item at the belt, and the weapon
// charm.
//
// All of it comes with the cosmetics code; until then these calls draw
// nothing. Arguments follow the body drawing: `location` the part's screen
// point, `rotation` its drawn rotation, `scaling` its drawn (halved) scale,
// `flip` true when the body sprite is drawn as authored.
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

class Character;
class MonsterDef;

class CharDrawCosmetics {
 public:
  Character* c = nullptr;

  // Will draw the face at body cells 0..4.
  void DrawEyesAndMouth(int partIdx, Vector2 location, bool flip, Color color, float rotation, Vector2 scaling);
  // Will draw the cape mesh of the worn armour (second cloth: surcoat).
  void DrawCape(float alpha, float gore, bool tint, bool fore, bool foreOnly, bool surcoat);
  // Will draw the shield on the arm at body cells 16 and 17.
  void DrawFrontShield(bool needsFrontShield, float rotation, int partIdx, bool flip, Vector2 location, Color color,
                       Vector2 scaling);
  // Will draw the shield on the back (the back pre-pass).
  void DrawBackShield(bool needsBackShield, float rotation, bool flip, Vector2 location, Color color,
                      Vector2 scaling, int partIdx);
  // Will draw the main weapon slung on the back (the back pre-pass); `loc`
  // is the character's screen foot point.
  void DrawBackWeap(float rotation, bool flip, int partIdx, Vector2 location, Vector2 scaling, float weaponGore,
                    float weaponElem, bool dyingBossMode, float gore, const MonsterDef* mDef, Vector2 loc,
                    Color color, int weaponElemType, float scale);
  // Will draw the selected quick-use item at the belt (b: part brightness).
  void DrawConsumable(int partIdx, int consumableIdx, bool flip, Vector2 location, Vector2 scaling, float rotation,
                      float b, float alpha);
  // Will place and draw the charm of a weapon cell.
  void CheckWeaponCharm(int wType, int wIdx, int wSpecial, int wFlags, float scale, float rotation,
                        Vector2 location, bool flip, float alpha, Vector2 partScaling, bool backWeap);
};
