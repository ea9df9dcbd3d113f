#include "character/cloth/CharCloth.h"

// The cloth simulation comes with the cloth code.
void CharCloth::Set(Vector2, Vector2, float, bool, int, const CharEquipment&) {}
void CharCloth::DrawUpdate() {}
void CharCloth::PrepareForDraw(Vector2, bool) {}
void CharCloth::SetNodes(float, float) {}
void CharCloth::CapeStep(Character&) {}
void CharCloth::MiniCapeStep(Character&) {}
void CharCloth::AddForce(Character&, Vector2) {}
void CharCloth::EnsureRopeCloth(Character&) {}
