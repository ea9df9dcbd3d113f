// The configuration reader over arbitrary bytes. Whatever the file holds, the
// settings end inside their ranges, every binding's names match its codes,
// and what the game writes back reads as the same settings and bindings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Locale.h"
#include "services/ConfigMgr.h"
#include "services/ConfigParse.h"
#include "services/InputMgr.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // As at start-up: the presets, then the file.
  ConfigMgr::State() = ConfigMgrState{};
  Locale::State().language = 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ConfigMgr::ReadLines(config_parse::Lines(text));

  Check(In(ConfigMgr::State().displayWidth, 1, ConfigMgr::MAX_DISPLAY_SIZE));
  Check(In(ConfigMgr::State().displayHeight, 1, ConfigMgr::MAX_DISPLAY_SIZE));
  Check(In(ConfigMgr::State().fullScreen, 0, 2));
  Check(In(ConfigMgr::State().sfx, 0, 10) && In(ConfigMgr::State().bgm, 0, 10));
  Check(In(ConfigMgr::State().language, 0, 6) && Locale::State().language == ConfigMgr::State().language);
  Check(In(ConfigMgr::State().vibration, 0, 1));
  Check(In(ConfigMgr::State().hudSize, 0, 5) && In(ConfigMgr::State().hudVis, 0, 3));
  Check(In(ConfigMgr::State().mouseControl, 0, 1) && In(ConfigMgr::State().gamepadIcons, 0, 1));
  for (const InputProfile& p : InputMgr::State().inputProfile)
    for (const InputMapping& m : p.inputMapping)
      for (int s = 0; s < 3; ++s) Check(m.keyName[s] == InputMapping::IntKeyToName(m.keys[s]));

  const std::string written = ConfigMgr::FileText();
  ConfigMgr::State() = ConfigMgrState{};
  ConfigMgr::ReadLines(config_parse::Lines(written));
  Check(ConfigMgr::FileText() == written);
  return 0;
}
