#include "menu/AppearanceCatalog.h"

int SkinCatalog::GetSkinTextureIdx(int skinIdx, int skinClass) {
  if (skinIdx < 0 || skinIdx >= static_cast<int>(skin.size()) || skinClass < 0 || skinClass > 1) return -1;
  return skin[static_cast<size_t>(skinIdx)].skinTextureIdx[static_cast<size_t>(skinClass)];
}

const HairCatalog::HairType* HairCatalog::GetHairType(int style) {
  if (style < 0 || style >= static_cast<int>(hairType.size())) return nullptr;
  return &hairType[static_cast<size_t>(style)];
}

Color HairCatalog::GetHairColor(int idx) {
  if (idx < 0 || idx >= static_cast<int>(hairColor.size())) return Color::White();
  return hairColor[static_cast<size_t>(idx)].color;
}

const BeardCatalog::BeardType* BeardCatalog::GetBeardType(int style) {
  if (style < 0 || style >= static_cast<int>(beardType.size())) return nullptr;
  return &beardType[static_cast<size_t>(style)];
}
