#include "character/CharTrigs.h"

#include "character/Character.h"

// The effects of trigger parts are not part of the game yet; a pass fires
// nothing.
void CharTrigEffects::MakeStep(Character*) {}

void CharTrigs::UpdateTrigs(Vector2 loc, float scale, int face, int frameIdx, Character* ch, int ID, float pDelta) {
  UpdateTrigs(loc, scale, face, frameIdx, ch, ID, false, -1, 0, pDelta);
}

void CharTrigs::UpdateTrigs(Vector2, float, int, int, Character*, int, bool, int, float, float) {}

Vector2 CharTrigs::GetSteeredSTraj(Character* ch) {
  return Vector2(ch && ch->face == Character::FACE_RIGHT ? 1.0f : -1.0f, 0.0f);
}
