#include "content/LocStrings.h"

#include "base/Loaded.h"
#include "base/Locale.h"
#include "content/DialogMgr.h"

namespace {
const std::string kEmpty;
}

const std::string& LocStrings::GetLocStr(int id) {
  if (!Loaded::dialog) return kEmpty;
  return Loaded::dialog->GetLocStr(id, Locale::State().language);
}

std::string LocStrings::GetLocString(int id) { return GetLocStr(id); }
