// The sound bank reader over arbitrary bytes. It may fail only with
// DataError naming the file; a bank it accepts writes back to a file that
// reads as the same bank, and its names resolve without reaching outside its
// tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/SoundManager.h"
#include "base/FileMgr.h"
#include "tools/formats/SoundBankWriter.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  BinaryReader r(bytes, "sfx.zxp");
  std::unique_ptr<SoundManager> mgr;
  try {
    mgr = SoundManager::Read(r);
  } catch (const DataError& e) {
    Check(e.Source() == "sfx.zxp");
    Check(e.Offset() <= size);
    return 0;
  }
  // Written back (text lengths in their shortest form), it reads as the same
  // bank.
  const std::vector<uint8_t> again = SoundBankWriter::ToBytes(*mgr);
  Check(again.size() <= r.Position());
  BinaryReader r2(again, "again.zxp");
  std::unique_ptr<SoundManager> reread = SoundManager::Read(r2);
  Check(r2.AtEnd());
  Check(SoundBankWriter::ToBytes(*reread) == again);

  // Resolution and play with no waves loaded: nothing plays, nothing breaks.
  for (MgrSoundBank& bank : mgr->soundBank) {
    for (size_t i = 0; i < bank.bankCue.size(); ++i) {
      const int idx = static_cast<int>(i);
      Check(bank.GetCueIdx(bank.bankCue[i].name) <= idx);
      const int category = bank.GetCategory(idx);
      (void)category;
      Check(bank.GetCue(idx) == nullptr);
      bank.PlayCue(idx);
      for (int s : bank.bankCue[i].sndIdx) Check(s >= -1 && s < static_cast<int>(bank.bankSound.size()));
    }
    Check(bank.GetCue(-1) == nullptr && bank.GetCue(static_cast<int>(bank.bankCue.size())) == nullptr);
  }
  return 0;
}
