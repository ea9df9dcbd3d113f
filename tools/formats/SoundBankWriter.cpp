/*
 * Writes two counted sections in turn, sound banks and then wave banks, with a count before each
 * nested list. Within a sound bank the sounds come first and the cues after them. ToBytes collects
 * the stream in memory and WriteFile passes it on to be stored.
 */
#include "tools/formats/SoundBankWriter.h"

#include "audio/SoundManager.h"
#include "base/FileMgr.h"

void SoundBankWriter::Write(BinaryWriter& w, const SoundManager& banks) {
  w.Write(static_cast<int32_t>(banks.soundBank.size()));
  for (const MgrSoundBank& bank : banks.soundBank) {
    w.Write(std::string_view(bank.title));
    w.Write(static_cast<int32_t>(bank.bankSound.size()));
    for (const BankSound& s : bank.bankSound) {
      w.Write(std::string_view(s.name));
      // The two lists are parallel; a shorter wave-bank list is written as
      // empty titles.
      w.Write(static_cast<int32_t>(s.wav.size()));
      // The wav list sets the length: three waves with one wave-bank title give that title and
      // then two empty ones, and titles past the last wave are dropped.
      for (size_t e = 0; e < s.wav.size(); ++e) {
        w.Write(std::string_view(s.wav[e]));
        // The temporary string lives until the end of this full expression, so the view stays
        // valid during the call.
        w.Write(std::string_view(e < s.wavBank.size() ? s.wavBank[e] : std::string()));
      }
      w.Write(s.volume);
      w.Write(s.pitch);
      w.Write(static_cast<int32_t>(s.category));
    }
    w.Write(static_cast<int32_t>(bank.bankCue.size()));
    for (const BankCue& c : bank.bankCue) {
      w.Write(std::string_view(c.name));
      w.Write(static_cast<int32_t>(c.bankSnd.size()));
      for (const std::string& snd : c.bankSnd) w.Write(std::string_view(snd));
    }
  }
  w.Write(static_cast<int32_t>(banks.waveBank.size()));
  for (const MgrWaveBank& wb : banks.waveBank) {
    w.Write(std::string_view(wb.title));
    w.Write(static_cast<int32_t>(wb.bankWave.size()));
    for (const BankWave& wave : wb.bankWave) {
      w.Write(std::string_view(wave.name));
      w.Write(std::string_view(wave.path));
    }
  }
}

std::vector<uint8_t> SoundBankWriter::ToBytes(const SoundManager& banks) {
  BinaryWriter w;
  Write(w, banks);
  return w.Bytes();
}

bool SoundBankWriter::WriteFile(const std::string& path, const SoundManager& banks) {
  return FileMgr::WriteFileAtomic(path, ToBytes(banks));
}
