#include "menu/CharListLevel.h"

CharListLevel::CharListLevel() {}

DeleteCharYouSure::DeleteCharYouSure() {}

ReallyDeleteCharYouSure::ReallyDeleteCharYouSure() {}
