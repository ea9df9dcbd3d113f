/*
 * Fetches a string in the current language from the loaded dialog table, or an empty one while
 * none is loaded.
 */
#include "content/LocStrings.h"

#include "base/Loaded.h"
#include "base/Locale.h"
#include "content/DialogMgr.h"

namespace {
const std::string kEmpty;
}

const std::string& LocStrings::GetLocStr(int id) {
  if (!Loaded::State().dialog) return kEmpty;
  return Loaded::State().dialog->GetLocStr(id, Locale::State().language);
}

std::string LocStrings::GetLocString(int id) { return GetLocStr(id); }
