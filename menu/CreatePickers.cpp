#include "menu/CreatePickers.h"

SelectClass::SelectClass() {}

SelectSkin::SelectSkin() {}

SelectHair::SelectHair() {}

SelectHairColor::SelectHairColor() {}

SelectEyeColor::SelectEyeColor() {}

SelectSkinClass::SelectSkinClass() {}

SelectName::SelectName() {}

SelectBeard::SelectBeard() {}

SelectBeardColor::SelectBeardColor() {}

SelectSupplies::SelectSupplies() {}

SelectChallenge::SelectChallenge() {}
