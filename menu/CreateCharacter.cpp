#include "menu/CreateCharacter.h"

#include <utility>

#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "player/Player.h"

namespace {

using CC = CreateCharacter;
// Each choice and its value from before the current picker opened.
constexpr std::pair<int CC::*, int CC::*> kChoices[] = {
    {&CC::startingClass, &CC::pstartingClass},         {&CC::startingSkinClass, &CC::pstartingSkinClass},
    {&CC::startingSkin, &CC::pstartingSkin},           {&CC::startingHair, &CC::pstartingHair},
    {&CC::startingHairColor, &CC::pstartingHairColor}, {&CC::startingBeard, &CC::pstartingBeard},
    {&CC::startingBeardColor, &CC::pstartingBeardColor}, {&CC::startingEyes, &CC::pstartingEyes},
    {&CC::startingSupplies, &CC::pstartingSupplies},
};

}  // namespace

void CreateCharacter::Init(Player* p) {
  startingHair = HairCatalog::HAIR_MESSY;
  startingSkin = SkinCatalog::SKIN_ASKARIAN;
  startingHairColor = HairCatalog::HAIR_LIGHT_BROWN;
  startingClass = ClassCatalog::CLASS_KNIGHT;
  if (p) p->challenge.Reset();
  needsEquipmentUpdate = true;
  ConfirmChange();
}

void CreateCharacter::ConfirmChange() {
  for (const auto& [now, before] : kChoices) this->*before = this->*now;
}

void CreateCharacter::CancelChange() {
  for (const auto& [now, before] : kChoices) this->*now = this->*before;
  needsEquipmentUpdate = true;
}

void CreateCharacter::SetName(const std::string& text) {
  name = text.substr(0, MAX_NAME_LENGTH);
  nameStr = name;
}
