// The online download decoder over arbitrary bytes, as a hostile store or
// player could send them: the stored entry form, then each board kind's
// processing of the decoded entries (message text, boss flags, shrine
// visitors, the equipment text). Nothing may crash, an entry that decodes
// encodes back to the same bytes, and decoded entries keep their limits.
//
// Input: one byte picking the board kind, then entries, each a length byte
// and that many bytes of the stored entry form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/GameConsole.h"
#include "character/CharEquipment.h"
#include "online/SteamDataConversion.h"
#include "online/SteamServiceMgr.h"
#include "platform/online/OnlineStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameConsole::SetSink([](std::string_view) {});
  if (size == 0) return 0;
  static constexpr int kStates[] = {
      SteamServiceMgr::LEADER_STATE_READING_SEQ, SteamServiceMgr::LEADER_STATE_READING_MSG,
      SteamServiceMgr::LEADER_STATE_READING_BOSS, SteamServiceMgr::LEADER_STATE_READING_IVRENHOLD};
  const int state = kStates[data[0] % 4];
  online::Download d;
  size_t at = 1;
  while (at < size) {
    const size_t len = std::min<size_t>(data[at], size - at - 1);
    const std::string_view bytes(reinterpret_cast<const char*>(data + at + 1), len);
    at += 1 + len;
    online::StoredEntry e;
    if (!online::DecodeEntry(bytes, e)) continue;
    if (e.details.size() > static_cast<size_t>(online::MAX_DETAILS) || e.persona.size() > online::MAX_PERSONA)
      std::abort();
    if (online::EncodeEntry(e.score, e.persona, e.details) != bytes) std::abort();
    // The equipment text a shrine visitor would wear.
    CharEquipment equipment;
    equipment.InitFromString(SteamDataConversion::IntArrayToString(e.details, 4, 8));
    for (size_t k = 0; k + 3 <= e.persona.size(); ++k)
      if (SteamDataConversion::StringToInt24(e.persona, k) >= SteamDataConversion::PLACE_3) std::abort();
    e.user = d.entries.size() + 2;
    d.entries.push_back(std::move(e));
  }
  SteamServiceMgr::ProcessDownloadedEntries(state, d);
  return 0;
}
