// The death-replay decoder over arbitrary board details, as another player
// could send them: 51 integers from the bytes (little-endian, zero-filled).
// Nothing may crash; a replay that decodes holds only facings 0 and 1,
// animations the check allowed and points the check allowed, and encodes
// back to the same sequence text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "online/CharSequenceMgr.h"
#include "online/SteamDataConversion.h"
#include "online/SteamServiceMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::array<int32_t, SteamServiceMgr::SEQUENCE_DETAILS> details{};
  std::memcpy(details.data(), data, std::min(size, sizeof(details)));
  auto animOk = [](int a) { return a >= 0 && a < 300; };
  auto onMap = [](Vector2 p) { return p.X < 200000 && p.Y < 100000; };
  std::array<SequenceStep, CharSequence::TOTAL_STEPS> steps;
  std::string equipment, error;
  if (!CharSequence::Decode(details, animOk, onMap, steps, equipment, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::string text;
  const auto& order = CharSequence::PlaybackOrder();
  for (int k : order) {
    const SequenceStep& s = steps[static_cast<size_t>(k)];
    if (s.face < 0 || s.face > 1 || !animOk(s.anim) || !onMap(s.loc)) std::abort();
    text += s.ToString();
  }
  const std::string sent =
      SteamDataConversion::IntArrayToString(details, 2 + CharSequence::EQUIP_LEN, CharSequence::SEQUENCE_LEN);
  if (text != sent) std::abort();
  return 0;
}
