#include "content/LocStrings.h"

#include "content/DialogMgr.h"
#include "core/Game1.h"

namespace {
const std::string kEmpty;
}

const std::string& LocStrings::GetLocStr(int id) {
  if (!Game1::dialog) return kEmpty;
  return Game1::dialog->GetLocStr(id, Game1::language);
}

std::string LocStrings::GetLocString(int id) { return GetLocStr(id); }
