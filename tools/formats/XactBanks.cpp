/*
 * Builds three kinds of binary file image in memory, using a growing byte buffer whose length is
 * also the current file offset. Settings and SoundBank reserve a table of offsets, append their
 * sections while noting where each begins, and then fill the table in. WaveBank works out its
 * layout first and pads up to it. Cues name their wave bank, wave and category by number, so the
 * order of the lists passed to the three functions has to agree.
 */
#include "tools/formats/XactBanks.h"

#include <cstring>

namespace xact {
namespace {

// Values are split with shifts, low byte first, so the result does not depend on the host's byte
// order: U16(0x1234) appends 34 12 in hex. Bits above the field's width are dropped.
struct Out {
  std::vector<uint8_t> b;
  size_t Pos() const { return b.size(); }
  void U8(uint32_t v) { b.push_back(uint8_t(v)); }
  void U16(uint32_t v) {
    U8(v & 0xFF);
    U8(v >> 8 & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Zero(size_t n) { b.insert(b.end(), n, 0); }
  void CString(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    U8(0);
  }
  // Fills exactly 64 bytes. At most 63 come from the name, so a zero always ends it; a 5-byte name
  // gets 59 zeros.
  void Name64(const std::string& s) {
    const size_t n = std::min<size_t>(s.size(), 63);
    b.insert(b.end(), s.begin(), s.begin() + long(n));
    Zero(64 - n);
  }
  // Overwrites four bytes that must already exist. Nothing is inserted, so offsets taken earlier
  // stay valid.
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  }
};

constexpr uint32_t kContentVersion = 46;
constexpr uint8_t kZeroDb = 180;  // the volume byte XACT writes for 0 dB

}  // namespace

std::vector<uint8_t> Settings(const std::vector<std::string>& categories) {
  Out o;
  o.U8('X'), o.U8('G'), o.U8('S'), o.U8('F');
  o.U16(kContentVersion);
  o.U16(42);  // tool
  o.U16(0);
  o.Zero(8);
  o.U8(3);  // Windows
  o.U16(uint32_t(categories.size()));
  o.U16(0);  // variables
  o.U16(0);  // blob 1
  o.U16(0);  // blob 2
  o.U16(0);  // RPCs
  o.U16(0);  // DSP presets
  o.U16(0);  // DSP parameters
  const size_t offsets = o.Pos();
  o.Zero(11 * 4);
  // The fixed header takes 33 bytes and the offset table 44, so the categories start at 77.
  const uint32_t categoryOffset = uint32_t(o.Pos());
  for (size_t i = 0; i < categories.size(); ++i) {
    o.U8(255);     // instance limit: none
    o.U16(0);      // fade in
    o.U16(0);      // fade out
    o.U8(0);       // behaviour
    o.U16(0xFFFF); // no parent
    o.U8(kZeroDb);
    o.U8(1);       // visibility
  }
  // There are no variables and no first blob, so these offsets equal that of the section after
  // them. With two 10-byte category records all three are 97.
  const uint32_t variableOffset = uint32_t(o.Pos());
  const uint32_t blob1 = uint32_t(o.Pos());
  const uint32_t categoryNameIndex = uint32_t(o.Pos());
  o.Zero(categories.size() * 6);
  const uint32_t categoryNames = uint32_t(o.Pos());
  for (const std::string& c : categories) o.CString(c);
  const uint32_t blob2 = uint32_t(o.Pos());
  const uint32_t variableNameIndex = uint32_t(o.Pos());
  const uint32_t variableNames = uint32_t(o.Pos());
  // This follows the order of the table's slots, not the order of writing: blob2 precedes
  // categoryNames here although it lies after it in the file.
  const uint32_t values[11] = {categoryOffset, variableOffset, blob1, categoryNameIndex, blob2, variableNameIndex,
                               categoryNames, variableNames, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  for (int i = 0; i < 11; ++i) o.PatchU32(offsets + size_t(i) * 4, values[i]);
  return o.b;
}

std::vector<uint8_t> WaveBank(const std::string& name, const std::vector<Wave>& waves, bool streaming) {
  Out o;
  const uint32_t alignment = streaming ? 2048 : 4;
  // The header is three 4-byte fields and five offset and length pairs, 52 bytes. The bank data
  // takes 96, which puts the metadata at 148. These numbers must match what is written below.
  const uint32_t bankDataOffset = 52, metaOffset = bankDataOffset + 96;
  const uint32_t metaLength = uint32_t(waves.size()) * 24;
  uint32_t dataOffset = metaOffset + metaLength;
  dataOffset = (dataOffset + alignment - 1) / alignment * alignment;
  std::vector<uint32_t> waveOffsets;
  uint32_t dataLength = 0;
  for (const Wave& w : waves) {
    // Offsets count from the start of the wave data. With alignment 4, a wave of 3 samples takes 6
    // bytes and the next one starts at 8.
    waveOffsets.push_back(dataLength);
    dataLength += uint32_t(w.samples.size() * 2);
    dataLength = (dataLength + alignment - 1) / alignment * alignment;
  }
  o.U8('W'), o.U8('B'), o.U8('N'), o.U8('D');
  o.U32(kContentVersion);
  o.U32(44);  // header version
  o.U32(bankDataOffset), o.U32(96);
  o.U32(metaOffset), o.U32(metaLength);
  o.U32(dataOffset), o.U32(0);  // seek tables
  o.U32(dataOffset), o.U32(0);  // entry names
  o.U32(dataOffset), o.U32(dataLength);
  // Bank data.
  o.U32(streaming ? 1 : 0);
  o.U32(uint32_t(waves.size()));
  o.Name64(name);
  o.U32(24);  // entry metadata size
  o.U32(64);  // entry name size
  o.U32(alignment);
  o.U32(0);   // compact format (unused)
  o.U32(0), o.U32(0);  // build time
  for (size_t i = 0; i < waves.size(); ++i) {
    const Wave& w = waves[i];
    // Samples are interleaved, so 100 samples in 2 channels make 50 frames; channels must not be
    // zero.
    const uint32_t frames = uint32_t(w.samples.size()) / uint32_t(w.channels);
    const uint32_t blockAlign = uint32_t(w.channels) * 2;
    // The low four bits stay clear, leaving 28 bits for the frame count.
    o.U32(frames << 4);
    // Packs the tag from bit 0, channels from bit 2, sample rate from bit 5 and block align from
    // bit 23; bit 31 marks 16-bit samples. Mono PCM at 22050 gives 0x810AC444. Only the tag is
    // masked, so more than 7 channels or a rate above 262143 would spill into the next field.
    o.U32((w.formatTag & 3) | uint32_t(w.channels) << 2 | uint32_t(w.sampleRate) << 5 | blockAlign << 23 |
          1u << 31);
    o.U32(waveOffsets[i]);
    o.U32(uint32_t(w.samples.size() * 2));
    o.U32(0), o.U32(0);  // no loop
  }
  // These differences are unsigned: if more bytes were written than the layout planned, the
  // padding would wrap to a huge size.
  o.Zero(dataOffset - o.Pos());
  for (size_t i = 0; i < waves.size(); ++i) {
    o.Zero(dataOffset + waveOffsets[i] - o.Pos());
    for (int16_t s : waves[i].samples) o.U16(uint16_t(s));
  }
  // The last wave is padded too, so that the file really holds dataLength bytes.
  o.Zero(dataOffset + dataLength - o.Pos());
  return o.b;
}

std::vector<uint8_t> SoundBank(const std::string& name, const std::vector<std::string>& waveBanks,
                               const std::vector<CueSpec>& cues) {
  Out o;
  o.U8('S'), o.U8('D'), o.U8('B'), o.U8('K');
  o.U16(kContentVersion);
  o.U16(43);  // tool
  o.U16(0);   // CRC
  o.Zero(8);
  o.U8(1);  // Windows
  o.U16(uint32_t(cues.size()));  // simple cues
  o.U16(0);                      // complex cues
  o.U16(0);
  o.U16(uint32_t(cues.size()));  // cue hash size
  o.U8(uint32_t(waveBanks.size()));
  o.U16(uint32_t(cues.size()));  // one sound per cue
  // Each name counts its ending zero: "ab" and "cde" give 7.
  size_t nameLength = 0;
  for (const CueSpec& c : cues) nameLength += c.name.size() + 1;
  o.U16(uint32_t(nameLength));
  o.U16(0);
  const size_t offsets = o.Pos();
  o.Zero(10 * 4);  // simple, complex, names, unknown, variation, transition, wave banks, hash, name index, sound
  o.Name64(name);
  const uint32_t waveBankNames = uint32_t(o.Pos());
  for (const std::string& w : waveBanks) o.Name64(w);
  const uint32_t soundOffset = uint32_t(o.Pos());
  std::vector<uint32_t> soundCodes;
  for (const CueSpec& c : cues) {
    // Each sound record is 12 bytes long, the length written inside it, so the codes rise in steps
    // of 12.
    soundCodes.push_back(uint32_t(o.Pos()));
    o.U8(0);  // simple sound
    o.U16(uint32_t(c.category));
    o.U8(kZeroDb);
    o.U16(0);  // pitch
    o.U8(0);   // priority
    o.U16(12);
    o.U16(uint32_t(c.track));
    o.U8(uint32_t(c.waveBank));
  }
  const uint32_t simpleOffset = uint32_t(o.Pos());
  // A cue holds the absolute file offset of its sound, which is why the sounds are written first.
  for (size_t i = 0; i < cues.size(); ++i) {
    o.U8(0x04);  // plays a sound
    o.U32(soundCodes[i]);
  }
  const uint32_t hashOffset = uint32_t(o.Pos());
  o.Zero(cues.size() * 2);
  const uint32_t nameIndexOffset = uint32_t(o.Pos());
  o.Zero(cues.size() * 6);
  const uint32_t cueNames = uint32_t(o.Pos());
  for (const CueSpec& c : cues) o.CString(c.name);
  const uint32_t values[10] = {simpleOffset, 0xFFFFFFFF,   cueNames,   0,          0xFFFFFFFF,
                               0xFFFFFFFF,   waveBankNames, hashOffset, nameIndexOffset, soundOffset};
  for (int i = 0; i < 10; ++i) o.PatchU32(offsets + size_t(i) * 4, values[i]);
  return o.b;
}

Wave Tone(int sampleRate, int frames, int period) {
  Wave w;
  w.sampleRate = sampleRate;
  // The half period is a whole number of frames: 50 gives 25 high and 25 low, and an odd 5 repeats
  // every 4. A period below 2 would divide by zero. The wave keeps its single default channel, so
  // one sample is one frame.
  for (int i = 0; i < frames; ++i) w.samples.push_back((i / (period / 2)) % 2 ? int16_t(-12000) : int16_t(12000));
  return w;
}

}  // namespace xact
