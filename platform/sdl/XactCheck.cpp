/*
 * Checks XACT engine settings, sound banks and wave banks for consistency and collects what later
 * steps need from them. A Cursor walks the bytes with bounds checks, and the first problem found
 * is thrown through Fail and turned into false plus a message at the edge of the public function.
 * The settings must be checked first, because the sound bank check looks up categories, variables,
 * RPC curves and DSP presets in their result. The caller's output is written after the last check
 * has passed, so a failure leaves it as it was.
 */
#include "platform/sdl/XactCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace xact {
namespace {

// Thrown by Fail and caught by the check functions below. Other exceptions, such as running out of
// memory, pass through them.
struct Bad {
  std::string what;
};

// Being noreturn, it lets code after a failed test rely on the condition, as the pointer uses
// after soundByCode do.
[[noreturn]] void Fail(std::string what) { throw Bad{std::move(what)}; }

std::string Hex(uint64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

// Bounded little- or big-endian reader over a byte buffer.
class Cursor {
 public:
  // The bytes are borrowed and must outlive the cursor.
  Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Set once the signature has shown the byte order. It affects the 16 and 32-bit reads that
  // follow; strings and single bytes are the same either way.
  bool swap = false;

  size_t Pos() const { return pos_; }
  size_t Size() const { return size_; }
  // This cannot wrap: pos_ moves after a bounds check or a found terminator, so it stays at or
  // below size_.
  size_t Left() const { return size_ - pos_; }

  void Need(size_t n) const {
    // Comparing with what is left, instead of adding n to pos_, keeps a huge n from overflowing.
    if (n > Left()) Fail("truncated at offset " + Hex(pos_) + " (" + std::to_string(n) + " bytes needed)");
  }
  void Skip(size_t n) {
    Need(n);
    pos_ += n;
  }
  uint8_t U8() {
    Need(1);
    return data_[pos_++];
  }
  uint16_t U16() {
    Need(2);
    // Building the value from single bytes makes it independent of the host's byte order and
    // alignment. Bytes 12 34 (hex) read as 0x3412, or 0x1234 with swap set.
    uint16_t v = uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return swap ? uint16_t(v >> 8 | v << 8) : v;
  }
  uint32_t U32() {
    Need(4);
    uint32_t v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 | uint32_t(data_[pos_ + 2]) << 16 |
                 uint32_t(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return swap ? __builtin_bswap32(v) : v;
  }
  int16_t S16() { return int16_t(U16()); }
  int32_t S32() { return int32_t(U32()); }
  // A NUL-terminated string that must end inside the buffer.
  std::string CString() {
    // The search stops at the end of the buffer. With nothing left it finds nothing, so a missing
    // string fails as well.
    const void* end = std::memchr(data_ + pos_, 0, Left());
    if (!end) Fail("unterminated string at offset " + Hex(pos_));
    const size_t len = size_t(static_cast<const uint8_t*>(end) - (data_ + pos_));
    std::string s(reinterpret_cast<const char*>(data_ + pos_), len);
    // The extra byte steps over the terminator; an empty string still takes one byte.
    pos_ += len + 1;
    return s;
  }
  // A name in a fixed 64-byte field.
  std::string Name64() {
    Need(64);
    // Finding a terminator inside the field first is what lets the string constructor below run
    // without a length.
    const void* end = std::memchr(data_ + pos_, 0, 64);
    if (!end) Fail("name at offset " + Hex(pos_) + " is not terminated within 64 bytes");
    std::string s(reinterpret_cast<const char*>(data_ + pos_));
    // The whole field is passed over, however short the name.
    pos_ += 64;
    return s;
  }
  void Expect(int64_t offset, const char* what) const {
    // A section has to begin exactly where the walk has arrived, so gaps, overlaps and another
    // section order are all refused. The 64-bit parameter holds both the signed and the unsigned
    // header fields without loss.
    if (int64_t(pos_) != offset) {
      Fail(std::string(what) + " should start at offset " + Hex(pos_) + " but the header says " +
           Hex(uint64_t(offset)));
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

bool SupportedContent(uint32_t v) { return v == 46 || v == 45 || v == 44; }

// Reads a count and checks that `count` records of at least `minBytes`
// each can still be in the buffer.
void CheckCount(const Cursor& c, uint64_t count, size_t minBytes, const char* what) {
  // Dividing avoids the overflow that multiplying could cause: with 100 bytes left, records of 12
  // bytes allow a count of 8. Doing this before a loop or an allocation keeps a false count from
  // costing time or memory. It is a lower bound, so the reads themselves are still checked.
  if (minBytes && count > c.Left() / minBytes) {
    Fail(std::string(what) + " count " + std::to_string(count) + " at offset " + Hex(c.Pos()) +
         " does not fit in the file");
  }
}

// --- sound bank pieces ------------------------------------------------------

struct Sound {
  // The sound's offset in the file, which is how cues and variations refer to it.
  uint32_t code = 0;
  std::set<WaveRef> waves;
};

void CheckWaveIndex(int waveBank, int waveBankCount, size_t at) {
  // Valid indexes run from 0 to one below the count. The offset in the message is that of the
  // enclosing record, not of the index itself.
  if (waveBank >= waveBankCount) {
    Fail("wave bank index " + std::to_string(waveBank) + " at offset " + Hex(at) + " but the bank names only " +
         std::to_string(waveBankCount));
  }
}

// Reads one track's event list and adds the waves it can play to the sound. The events carry no
// length that is used here, so each type's body must be consumed to the exact byte; one wrong skip
// would shift all reads after it.
void ParseEvents(Cursor& c, int waveBankCount, Sound& sound) {
  const uint8_t eventCount = c.U8();
  for (int i = 0; i < eventCount; ++i) {
    const size_t at = c.Pos();
    const uint32_t info = c.U32();
    c.Skip(2);  // random offset
    if (c.U8() != 0xFF) Fail("event at offset " + Hex(at) + " lacks its separator");
    // The low five bits hold the type: 0x21 is type 1.
    const uint32_t type = info & 0x1F;
    auto trackVariation = [&] {
      const uint16_t trackCount = c.U16();
      c.Skip(2 + 4);  // variation, unknown
      if (trackCount == 0) Fail("wave variation event at offset " + Hex(at) + " has no tracks");
      // An entry takes 5 bytes: track 2, bank 1, weights 2.
      CheckCount(c, trackCount, 5, "track variation");
      for (int t = 0; t < trackCount; ++t) {
        const uint16_t track = c.U16();
        const uint8_t bank = c.U8();
        c.Skip(2);  // weights
        CheckWaveIndex(bank, waveBankCount, at);
        sound.waves.insert({bank, track});
      }
    };
    // These 24 bytes are what type 4 has beyond type 1, and type 6 beyond type 3. Type 4 has them
    // at its end, type 6 ahead of its track table.
    constexpr size_t kEffectVariation = 2 + 2 + 1 + 1 + 16 + 2;
    switch (type) {
      case 0: c.Skip(1); break;  // stop
      case 1:                    // play wave
      case 4: {                  // play wave with effect variation
        c.Skip(1);
        const uint16_t track = c.U16();
        const uint8_t bank = c.U8();
        c.Skip(1 + 2 + 2);
        if (type == 4) c.Skip(kEffectVariation);
        CheckWaveIndex(bank, waveBankCount, at);
        sound.waves.insert({bank, track});
        break;
      }
      case 3:  // play wave with track variation
        c.Skip(1 + 1 + 2 + 2);
        trackVariation();
        break;
      case 6:  // track and effect variation
        c.Skip(1 + 1 + 2 + 2 + kEffectVariation);
        trackVariation();
        break;
      case 7:
      case 8:
      case 16:
      case 17: {  // pitch / volume, once or repeating
        const uint8_t settings = c.U8();
        // Bit 0 picks the layout. Set, 14 bytes follow for all four types; clear, a flags byte and
        // 13 more, and the repeating types 16 and 17 add another 4.
        if (settings & 1) {
          c.Skip(4 + 4 + 4 + 2);
        } else {
          const uint8_t flags = c.U8();
          // Bit 2 or bit 3 must be set: 0x04 passes, 0x03 does not.
          if (!(flags & 0x0C)) Fail("value event at offset " + Hex(at) + " has an unknown equation");
          c.Skip(4 + 4 + 5);
          if (type == 16 || type == 17) c.Skip(2 + 2);
        }
        break;
      }
      case 9: c.Skip(4); break;           // marker
      case 18: c.Skip(4 + 2 + 2); break;  // repeating marker
      // Without a known type the length is unknown too, so the walk cannot go on.
      default: Fail("event at offset " + Hex(at) + " has unknown type " + std::to_string(type));
    }
  }
}

}  // namespace

// --- engine settings ---------------------------------------------------------

bool CheckSettings(const uint8_t* data, size_t size, SettingsInfo* out, std::string* error) {
  try {
    if (!data) Fail("no data");
    Cursor c(data, size);
    const uint32_t magic = c.U32();
    // The cursor starts out little-endian, so a big-endian file shows its signature reversed.
    // Swapping is turned on here, before any other field is read.
    if (magic == 0x58475346) {
      c.swap = true;
    } else if (magic != 0x46534758) {
      Fail("not an XACT settings file (no XGSF signature)");
    }
    // The reads inside these conditions also move the cursor; a check taken out needs a Skip of
    // the same size in its place.
    if (!SupportedContent(c.U16())) Fail("unsupported content version");
    if (c.U16() != 42) Fail("unsupported tool version");
    c.Skip(2 + 8);
    const uint8_t version = c.U8();
    if (version != 3 && version != 7) Fail("unsupported XACT version " + std::to_string(version));
    SettingsInfo info;
    const uint16_t categoryCount = c.U16();
    const uint16_t variableCount = c.U16();
    const uint16_t blob1Count = c.U16();
    const uint16_t blob2Count = c.U16();
    const uint16_t rpcCount = c.U16();
    const uint16_t dspPresetCount = c.U16();
    c.Skip(2);  // DSP parameter count (the presets carry their own)
    // Declarators in one declaration are evaluated from left to right, so their order here must
    // match the order of the fields in the file.
    const uint32_t categoryOffset = c.U32(), variableOffset = c.U32(), blob1Offset = c.U32(),
                   categoryNameIndexOffset = c.U32(), blob2Offset = c.U32(), variableNameIndexOffset = c.U32(),
                   categoryNameOffset = c.U32(), variableNameOffset = c.U32(), rpcOffset = c.U32(),
                   dspPresetOffset = c.U32(), dspParameterOffset = c.U32();
    info.categoryCount = categoryCount;
    info.variableCount = variableCount;

    c.Expect(categoryOffset, "categories");
    // A category record is 10 bytes: 6 skipped, the parent's 2, and 2 more skipped.
    CheckCount(c, categoryCount, 10, "category");
    for (int i = 0; i < categoryCount; ++i) {
      const size_t at = c.Pos();
      c.Skip(1 + 2 + 2 + 1);
      const uint16_t parent = c.U16();
      c.Skip(1 + 1);
      // 0xFFFF means no parent. With 3 categories, 0 to 2 are valid.
      if (parent != 0xFFFF && parent >= categoryCount) Fail("category at offset " + Hex(at) + " has a bad parent");
    }
    c.Expect(variableOffset, "variables");
    CheckCount(c, variableCount, 13, "variable");
    c.Skip(size_t(variableCount) * 13);
    // The offset of an empty curve section is not compared with anything.
    if (rpcCount > 0) {
      c.Expect(rpcOffset, "RPC curves");
      for (int i = 0; i < rpcCount; ++i) {
        const size_t at = c.Pos();
        // A curve's file offset is the code by which sound banks name it, so it is taken before
        // the curve's first byte is read.
        info.rpcCodes.insert(uint32_t(at));
        const uint16_t variable = c.U16();
        const uint8_t points = c.U8();
        c.Skip(2);
        // Curves vary in length, 5 bytes plus 9 a point, so their count is not checked up front;
        // the bounds check in Skip ends the loop if the file runs out.
        c.Skip(size_t(points) * 9);
        if (variable >= variableCount) Fail("RPC curve at offset " + Hex(at) + " names a missing variable");
      }
    }
    if (dspPresetCount > 0) {
      c.Expect(dspPresetOffset, "DSP presets");
      // The parameters of all presets come after the last preset, so the counts are held until
      // then.
      std::vector<uint32_t> parameterCounts;
      for (int i = 0; i < dspPresetCount; ++i) {
        info.dspPresetCodes.insert(uint32_t(c.Pos()));
        c.Skip(1);
        parameterCounts.push_back(c.U32());
      }
      c.Expect(dspParameterOffset, "DSP parameters");
      for (uint32_t n : parameterCounts) {
        // The count is a full 32-bit value, so it is checked before it is multiplied.
        CheckCount(c, n, 15, "DSP parameter");
        c.Skip(size_t(n) * 15);
      }
    }
    c.Expect(blob1Offset, "first index table");
    c.Skip(size_t(blob1Count) * 2);
    c.Expect(categoryNameIndexOffset, "category name index");
    c.Skip(size_t(categoryCount) * 6);
    c.Expect(categoryNameOffset, "category names");
    // Names are stored in category order, so a name's position in the list is its category index.
    for (int i = 0; i < categoryCount; ++i) info.categories.push_back(c.CString());
    c.Expect(blob2Offset, "second index table");
    c.Skip(size_t(blob2Count) * 2);
    c.Expect(variableNameIndexOffset, "variable name index");
    c.Skip(size_t(variableCount) * 6);
    c.Expect(variableNameOffset, "variable names");
    for (int i = 0; i < variableCount; ++i) info.variables.push_back(c.CString());
    // Leftover bytes mean the walk and the file disagree about the layout, even if every read
    // succeeded.
    if (c.Left() != 0) Fail(std::to_string(c.Left()) + " bytes left over at the end");
    *out = std::move(info);
    return true;
  } catch (const Bad& bad) {
    if (error) *error = bad.what;
    return false;
  }
}

// --- sound banks -------------------------------------------------------------

bool CheckSoundBank(const uint8_t* data, size_t size, const SettingsInfo& engine, SoundBankInfo* out,
                    std::string* error) {
  try {
    if (!data) Fail("no data");
    Cursor c(data, size);
    const uint32_t magic = c.U32();
    if (magic == 0x5344424B) {
      c.swap = true;
    } else if (magic != 0x4B424453) {
      Fail("not an XACT sound bank (no SDBK signature)");
    }
    if (!SupportedContent(c.U16())) Fail("unsupported content version");
    if (c.U16() != 43) Fail("unsupported tool version");
    c.Skip(2 + 8);
    const uint8_t platform = c.U8();
    if (platform != 0 && platform != 1 && platform != 3) Fail("unknown platform " + std::to_string(platform));
    const uint16_t simpleCount = c.U16();
    const uint16_t complexCount = c.U16();
    c.Skip(2);
    const uint16_t cueTotalAlign = c.U16();
    const uint8_t waveBankCount = c.U8();
    const uint16_t soundCount = c.U16();
    c.Skip(2 + 2);
    // These offsets are signed because the cue tables use -1 for "not present".
    const int32_t simpleOffset = c.S32(), complexOffset = c.S32(), cueNameOffset = c.S32();
    c.Skip(4);
    const int32_t variationOffset = c.S32(), transitionOffset = c.S32(), waveBankNameOffset = c.S32(),
                  cueHashOffset = c.S32(), cueNameIndexOffset = c.S32(), soundOffset = c.S32();
    SoundBankInfo info;
    info.name = c.Name64();

    c.Expect(waveBankNameOffset, "wave bank names");
    for (int i = 0; i < waveBankCount; ++i) info.waveBanks.push_back(c.Name64());

    c.Expect(soundOffset, "sounds");
    // The smallest sound counted on is 12 bytes: 9 fixed ones, then a track number of 2 and a bank
    // number of 1. Checking before the vector is made bounds its size by the file's.
    CheckCount(c, soundCount, 12, "sound");
    std::vector<Sound> sounds(soundCount);
    for (Sound& sound : sounds) {
      const size_t at = c.Pos();
      sound.code = uint32_t(at);
      const uint8_t flags = c.U8();
      const uint16_t category = c.U16();
      c.Skip(1 + 2 + 1 + 2);
      if (category != 0xFFFF && category >= engine.categoryCount)
        Fail("sound at offset " + Hex(at) + " is in category " + std::to_string(category) +
             " that the engine settings do not have");
      // Stays 1 for a sound that names its wave directly; the per-track RPC lists below then hold
      // a single list.
      int trackCount = 1;
      // Bit 0 says the sound has tracks with events. Its waves are then found later, by
      // ParseEvents.
      if (flags & 0x01) {
        trackCount = c.U8();
      } else {
        const uint16_t track = c.U16();
        const uint8_t bank = c.U8();
        CheckWaveIndex(bank, waveBankCount, at);
        sound.waves.insert({bank, track});
      }
      // Reads a count byte and that many curve codes, each of which must be a curve offset
      // collected by CheckSettings.
      auto rpcCodes = [&] {
        const uint8_t n = c.U8();
        for (int k = 0; k < n; ++k) {
          const uint32_t code = c.U32();
          if (!engine.rpcCodes.count(code)) Fail("sound at offset " + Hex(at) + " uses a missing RPC curve");
        }
      };
      if (flags & 0x0E) {
        // The length counts its own two bytes, so the start is noted before it is read. One list
        // with one code gives 2 + 1 + 4 = 7.
        const size_t start = c.Pos();
        const uint16_t length = c.U16();
        if (flags & 0x02) rpcCodes();
        if (flags & 0x04) {
          for (int t = 0; t < trackCount; ++t) rpcCodes();
        }
        if (c.Pos() - start != length) Fail("sound at offset " + Hex(at) + " has a bad RPC block length");
      }
      if (flags & 0x10) {
        c.Skip(2);
        const uint8_t n = c.U8();
        for (int k = 0; k < n; ++k) {
          if (!engine.dspPresetCodes.count(c.U32()))
            Fail("sound at offset " + Hex(at) + " uses a missing DSP preset");
        }
      }
      if (flags & 0x01) {
        // The 9-byte track headers come first, then the event lists in the same order. Each stored
        // code is the offset of its list, so Expect can confirm it as the walk arrives there.
        std::vector<uint32_t> eventCodes;
        for (int t = 0; t < trackCount; ++t) {
          c.Skip(1);
          eventCodes.push_back(c.U32());
          c.Skip(1 + 1 + 2);
        }
        for (uint32_t code : eventCodes) {
          c.Expect(code, "track events");
          ParseEvents(c, waveBankCount, sound);
        }
      }
    }

    // Simple and complex cues share one list, simple ones first. The position in it is the cue's
    // number, which the names and cueWaves follow.
    struct CueRecord {
      uint8_t flags;
      uint32_t code;
    };
    std::vector<CueRecord> cues;
    int variationCount = 0, transitionCount = 0;
    if (simpleCount > 0) c.Expect(simpleOffset, "simple cues");
    CheckCount(c, simpleCount, 5, "simple cue");
    for (int i = 0; i < simpleCount; ++i) {
      const uint8_t flags = c.U8();
      cues.push_back({flags, c.U32()});
    }
    if (complexCount > 0) c.Expect(complexOffset, "complex cues");
    // A complex cue is 15 bytes: flags 1, two codes of 4, and 6 skipped.
    CheckCount(c, complexCount, 15, "complex cue");
    for (int i = 0; i < complexCount; ++i) {
      const uint8_t flags = c.U8();
      const uint32_t code = c.U32();
      const uint32_t transition = c.U32();
      c.Skip(1 + 2 + 2 + 1);
      cues.push_back({flags, code});
      // The tables below are walked by counts gathered here. Flag 0x04 means the code points at a
      // sound; a complex cue without it accounts for one variation table.
      if (!(flags & 0x04)) ++variationCount;
      // Zero and 0xFFFFFFFF both stand for no transition table.
      if (transition != 0 && transition != 0xFFFFFFFF) ++transitionCount;
    }

    // Variations: code -> the sounds or waves they choose from.
    std::map<uint32_t, std::set<WaveRef>> variationWaves;
    // Sound codes are collected here and looked up once the whole file has been walked.
    std::map<uint32_t, std::vector<uint32_t>> variationSounds;
    if (variationCount > 0) c.Expect(variationOffset, "variations");
    for (int i = 0; i < variationCount; ++i) {
      const size_t at = c.Pos();
      const uint16_t entries = c.U16();
      // The kind sits in bits 3 to 5: a field of 0x0018 gives 3.
      const int kind = (c.U16() >> 3) & 0x07;
      c.Skip(2);
      const int16_t variable = c.S16();
      if (entries == 0) Fail("variation at offset " + Hex(at) + " has no entries");
      // An entry is made in both maps, even if one stays empty, so the final pass finds a
      // variation by its code whatever its kind. The references stay valid while the maps grow.
      std::set<WaveRef>& waves = variationWaves[uint32_t(at)];
      std::vector<uint32_t>& soundCodes = variationSounds[uint32_t(at)];
      for (int e = 0; e < entries; ++e) {
        switch (kind) {
          case 0:
          case 4: {
            const uint16_t track = c.U16();
            const uint8_t bank = c.U8();
            // Kind 4 entries are 3 bytes, without the 2 that follow the bank in kind 0.
            if (kind == 0) c.Skip(2);
            CheckWaveIndex(bank, waveBankCount, at);
            waves.insert({bank, track});
            break;
          }
          case 1:
            soundCodes.push_back(c.U32());
            c.Skip(2);
            break;
          case 3:
            soundCodes.push_back(c.U32());
            c.Skip(4 + 4 + 4);
            break;
          default: Fail("variation at offset " + Hex(at) + " has unknown type " + std::to_string(kind));
        }
      }
      // The variable matters to kind 3 alone; in the other kinds its value is ignored.
      if (kind == 3 && (variable < 0 || variable >= engine.variableCount))
        Fail("interactive variation at offset " + Hex(at) + " names a missing variable");
    }
    if (transitionCount > 0) c.Expect(transitionOffset, "transitions");
    for (int i = 0; i < transitionCount; ++i) {
      const uint32_t entries = c.U32();
      CheckCount(c, entries, 30, "transition");
      c.Skip(size_t(entries) * 30);
    }
    const size_t cueCount = cues.size();
    // This table's size comes from its own header field, not from the number of cues.
    if (cueHashOffset != -1) {
      c.Expect(cueHashOffset, "cue hash table");
      c.Skip(size_t(cueTotalAlign) * 2);
    }
    if (cueNameIndexOffset != -1) {
      c.Expect(cueNameIndexOffset, "cue name index");
      c.Skip(cueCount * 6);
    }
    if (cueNameOffset != -1) {
      c.Expect(cueNameOffset, "cue names");
      for (size_t i = 0; i < cueCount; ++i) info.cues.push_back(c.CString());
    } else {
      // Blank names keep one element per cue, so an index means the same cue here and in cueWaves.
      info.cues.assign(cueCount, std::string());
    }
    if (c.Left() != 0) Fail(std::to_string(c.Left()) + " bytes left over at the end");

    // Every cue must lead to a sound or variation that exists.
    auto soundByCode = [&](uint32_t code) -> const Sound* {
      // The sounds vector is not resized after parsing, so the returned pointer stays good for the
      // rest of the check.
      for (const Sound& s : sounds) {
        if (s.code == code) return &s;
      }
      return nullptr;
    };
    for (size_t i = 0; i < cueCount; ++i) {
      // Gathers all the waves the cue could play, whichever sound or entry is picked at run time.
      std::set<WaveRef> waves;
      if (cues[i].flags & 0x04) {
        const Sound* s = soundByCode(cues[i].code);
        if (!s) Fail("cue " + std::to_string(i) + " points at no sound");
        waves = s->waves;
      } else {
        auto v = variationWaves.find(cues[i].code);
        if (v == variationWaves.end()) Fail("cue " + std::to_string(i) + " points at no variation");
        waves = v->second;
        // A variation holds either waves or sound codes, depending on its kind, so one of the two
        // sources is empty. The subscript adds nothing, as both maps have the same keys.
        for (uint32_t code : variationSounds[cues[i].code]) {
          const Sound* s = soundByCode(code);
          if (!s) Fail("cue " + std::to_string(i) + " chooses from a missing sound");
          waves.insert(s->waves.begin(), s->waves.end());
        }
      }
      info.cueWaves.push_back(std::move(waves));
    }
    *out = std::move(info);
    return true;
  } catch (const Bad& bad) {
    if (error) *error = bad.what;
    return false;
  }
}

// --- wave banks --------------------------------------------------------------

bool CheckWaveBank(const ReadAt& read, uint64_t fileSize, bool streaming, WaveBankInfo* out, std::string* error) {
  try {
    // The header is three 4-byte fields and five offset and length pairs: 12 + 40 = 52.
    uint8_t header[52];
    if (fileSize < sizeof header || !read(0, sizeof header, header)) Fail("too short for a wave bank header");
    Cursor h(header, sizeof header);
    const uint32_t magic = h.U32();
    if (magic == 0x57424E44) {
      h.swap = true;
    } else if (magic != 0x444E4257) {
      Fail("not an XACT wave bank (no WBND signature)");
    }
    if (!SupportedContent(h.U32())) Fail("unsupported content version");
    const uint32_t headerVersion = h.U32();
    if (headerVersion != 44 && headerVersion != 43 && headerVersion != 42) Fail("unsupported header version");
    // Segment 0 is the bank data, 1 the entry table, 2 the seek tables and 4 the wave data.
    uint32_t segOffset[5], segLength[5];
    for (int i = 0; i < 5; ++i) {
      segOffset[i] = h.U32();
      segLength[i] = h.U32();
    }
    auto readRange = [&](uint64_t offset, size_t length, std::vector<uint8_t>& dst, const char* what) {
      // The offset is tested first so that the subtraction cannot wrap. In a 1000-byte file, 200
      // bytes at offset 900 fail, since 100 remain.
      if (offset > fileSize || length > fileSize - offset)
        Fail(std::string(what) + " at offset " + Hex(offset) + " lies past the end of the file");
      // Growing the buffer after the range test keeps a false length from asking for more memory
      // than the file's size.
      dst.resize(length);
      if (length && !read(offset, length, dst.data())) Fail(std::string("cannot read the ") + what);
    };

    std::vector<uint8_t> bankData;
    // The 96 bytes are flags 4, count 4, name 64, entry size 4 and 20 skipped.
    readRange(segOffset[0], 96, bankData, "bank data");
    Cursor b(bankData.data(), bankData.size());
    b.swap = h.swap;
    const uint32_t flags = b.U32();
    const uint32_t entryCount = b.U32();
    WaveBankInfo info;
    info.name = b.Name64();
    const uint32_t metaSize = b.U32();
    b.Skip(4);  // name element size
    b.Skip(4 + 4 + 8);  // alignment, compact format, build time
    info.streaming = (flags & 1) != 0;
    info.entryCount = int(entryCount);
    if (info.streaming != streaming)
      Fail(streaming ? "is an in-memory wave bank, opened as streaming" : "is a streaming wave bank, opened in memory");
    if (flags & 0x00020000) Fail("compact wave banks are not supported");
    if (metaSize != 24) Fail("entry size " + std::to_string(metaSize) + " is not supported");
    // The limit keeps the entry table below 1.6 MB: 65535 * 24 is 1,572,840 bytes.
    if (entryCount > 0xFFFF) Fail("too many entries (" + std::to_string(entryCount) + ")");
    const uint64_t dataStart = segOffset[4], dataLength = segLength[4];
    // The wave data's range is checked without reading it, so a large bank costs little here.
    if (dataStart > fileSize || dataLength > fileSize - dataStart) Fail("wave data lies past the end of the file");

    std::vector<uint8_t> meta;
    readRange(segOffset[1], size_t(entryCount) * 24, meta, "entry table");
    Cursor m(meta.data(), meta.size());
    m.swap = h.swap;
    for (uint32_t i = 0; i < entryCount; ++i) {
      m.Skip(4);  // flags and duration
      const uint32_t format = m.U32();
      const uint32_t playOffset = m.U32(), playLength = m.U32();
      const uint32_t loopStart = m.U32(), loopLength = m.U32();
      // The format packs the codec tag in bits 0-1, channels in 2-4, the rate in 5-22 and the
      // sample width in bit 31. 0x80158888 is tag 0, 2 channels, 44100 Hz, 16 bits.
      const uint32_t tag = format & 0x3;
      const uint32_t channels = (format >> 2) & 0x7;
      const uint32_t rate = (format >> 5) & 0x3FFFF;
      const uint32_t bits16 = (format >> 31) & 0x1;
      const std::string which = "entry " + std::to_string(i);
      if (tag == 1 || tag == 3) Fail(which + " is " + (tag == 1 ? "XMA" : "WMA") + ", which cannot be decoded here");
      if (channels < 1 || channels > 2) Fail(which + " has " + std::to_string(channels) + " channels");
      if (rate < 1000 || rate > 200000) Fail(which + " has sample rate " + std::to_string(rate));
      // Widening to 64 bits keeps the sum of two 32-bit values from wrapping round to a small,
      // valid-looking one.
      if (playLength == 0 || uint64_t(playOffset) + playLength > dataLength)
        Fail(which + " plays bytes outside the wave data");
      if (tag == 0) {
        // Loop points count sample frames while playLength counts bytes. For 16-bit stereo a frame
        // is 4 bytes, so 400 bytes hold 100 frames, and a loop of 50 from frame 60 fails. A loop
        // length of 0 means no loop.
        const uint32_t frame = channels * (bits16 ? 2 : 1);
        if (playLength % frame != 0) Fail(which + " ends in the middle of a sample");
        if (loopLength > 0 && uint64_t(loopStart) + loopLength > playLength / frame)
          Fail(which + " loops past its end");
      }
    }
    if ((flags & 0x00080000) && segLength[2] > 0) {
      // Seek tables: one offset per entry, then the tables themselves.
      std::vector<uint8_t> seek;
      readRange(segOffset[2], segLength[2], seek, "seek tables");
      for (uint32_t i = 0; i < entryCount; ++i) {
        // A fresh cursor for each entry, since its offset is found by index and not by reading on.
        Cursor at(seek.data(), seek.size());
        at.swap = h.swap;
        at.Skip(size_t(i) * 4);
        const int32_t off = at.S32();
        // -1 marks an entry without a seek table.
        if (off == -1) continue;
        // Offsets count from the end of the offset list: with 10 entries, offset 8 lies at byte 48
        // of the segment. The sum is made in 64 bits so it cannot wrap.
        const uint64_t table = uint64_t(entryCount) * 4 + uint32_t(off);
        if (table + 4 > seek.size()) Fail("seek table of entry " + std::to_string(i) + " lies outside its segment");
        Cursor t(seek.data(), seek.size());
        t.swap = h.swap;
        t.Skip(size_t(table));
        const uint32_t n = t.U32();
        // The table's values must fit in what is left of the segment; the values themselves are
        // not examined.
        CheckCount(t, n, 4, "seek table");
      }
    }
    *out = std::move(info);
    return true;
  } catch (const Bad& bad) {
    if (error) *error = bad.what;
    return false;
  }
}

bool CheckWaveBank(const uint8_t* data, size_t size, bool streaming, WaveBankInfo* out, std::string* error) {
  if (!data) {
    if (error) *error = "no data";
    return false;
  }
  // Serves the in-memory case through the same reader interface, so both overloads share one set
  // of checks. The lambda borrows the buffer, which it needs just for this call.
  ReadAt read = [data, size](uint64_t offset, size_t length, uint8_t* dst) {
    if (offset > size || length > size - offset) return false;
    std::memcpy(dst, data + offset, length);
    return true;
  };
  return CheckWaveBank(read, size, streaming, out, error);
}

}  // namespace xact
