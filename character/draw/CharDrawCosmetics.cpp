#include "character/draw/CharDrawCosmetics.h"

#include "character/cloth/CharRope.h"

CharDrawCosmetics::CharDrawCosmetics() = default;
CharDrawCosmetics::~CharDrawCosmetics() = default;

void CharDrawCosmetics::SetWeaponRopeVec(Vector2 v) {
  weaponRopeVec = v;
  if (!weaponRope) weaponRope = std::make_unique<CharRope>(v, CharRope::TYPE_CHARM);
}

void CharDrawCosmetics::UpdateRope(float frameTime) {
  if (weaponRope) weaponRope->Update(weaponRopeVec, frameTime);
}

void CharDrawCosmetics::DrawEyesAndMouth(int, Vector2, bool, Color, float, Vector2) {}
void CharDrawCosmetics::DrawCape(float, float, bool, bool, bool, bool) {}
void CharDrawCosmetics::DrawFrontShield(bool, float, int, bool, Vector2, Color, Vector2) {}
void CharDrawCosmetics::DrawBackShield(bool, float, bool, Vector2, Color, Vector2, int) {}
void CharDrawCosmetics::DrawBackWeap(float, bool, int, Vector2, Vector2, float, float, bool, float,
                                     const MonsterDef*, Vector2, Color, int, float) {}
void CharDrawCosmetics::DrawConsumable(int, int, bool, Vector2, Vector2, float, float, float) {}
void CharDrawCosmetics::CheckWeaponCharm(int, int, int, int, float, float, Vector2, bool, float, Vector2, bool) {}
