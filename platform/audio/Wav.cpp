/*
 * Turns the bytes of a WAV file into WavData by walking its chunks once, starting after the
 * 12-byte header. Format and data may come in either order, so the walk only notes them, and the
 * samples are copied once both are known. Problems leave through Fail, which throws, so no partly
 * filled result is returned.
 */
#include "platform/audio/Wav.h"

#include <cstring>
#include <stdexcept>

namespace {

// Joined byte by byte, so alignment and the host's byte order do not matter.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

[[noreturn]] void Fail(const std::string& name, const std::string& what) {
  throw std::runtime_error(name + ": not a usable WAV file (" + what + ")");
}

}  // namespace

WavData DecodeWav(const uint8_t* data, size_t size, const std::string& name) {
  if (!data || size < 12) Fail(name, "too short");
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) Fail(name, "no RIFF WAVE header");
  // Trust the RIFF size only as far as the bytes go; some writers leave it
  // too large.
  size_t end = size;
  const uint32_t riffSize = U32(data + 4);
  // The size counts from offset 8 and includes "WAVE". A size of 0 would put end at 8, below pos,
  // and end - pos would wrap to a huge number.
  if (riffSize < 4) Fail(name, "RIFF size too small");
  if (size_t(riffSize) + 8 < end) end = size_t(riffSize) + 8;

  bool haveFormat = false;
  int channels = 0, bits = 0, blockAlign = 0;
  uint32_t sampleRate = 0;
  const uint8_t* pcm = nullptr;
  size_t pcmSize = 0;
  bool haveData = false;

  size_t pos = 12;
  // pos never passes end, so the subtraction cannot wrap.
  while (end - pos >= 8) {
    const uint8_t* chunk = data + pos;
    const uint32_t chunkSize = U32(chunk + 4);
    const size_t body = pos + 8;
    // Compared with the bytes left, not added to body, so a huge size cannot overflow.
    if (chunkSize > end - body) {
      Fail(name, "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' at offset " +
                     std::to_string(pos) + " runs past the end of the file");
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) Fail(name, "format chunk too short");
      const uint16_t format = U16(data + body);
      if (format != 1) Fail(name, "format " + std::to_string(format) + " is not PCM");
      channels = U16(data + body + 2);
      sampleRate = U32(data + body + 4);
      blockAlign = U16(data + body + 12);
      bits = U16(data + body + 14);
      if (channels != 1 && channels != 2) Fail(name, std::to_string(channels) + " channels");
      if (bits != 8 && bits != 16) Fail(name, std::to_string(bits) + " bits per sample");
      if (sampleRate == 0 || sampleRate > 384000) Fail(name, "sample rate " + std::to_string(sampleRate));
      // 16-bit stereo must give 2 * 16 / 8 = 4. This also rules out 0, which the remainder below
      // divides by.
      if (blockAlign != channels * bits / 8) Fail(name, "block align " + std::to_string(blockAlign));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (haveData) Fail(name, "more than one data chunk");
      pcm = data + body;
      pcmSize = chunkSize;
      haveData = true;
    }
    // Chunks start on even offsets: an odd-sized chunk is followed by a pad
    // byte (which a truncated file may lack at the very end).
    pos = body + chunkSize;
    // A 5-byte chunk with its body at 20 ends at 25, so the next starts at 26.
    if ((chunkSize & 1) && pos < end) ++pos;
  }
  if (!haveFormat) Fail(name, "no format chunk");
  if (!haveData) Fail(name, "no data chunk");

  WavData wav;
  wav.channels = channels;
  wav.sampleRate = int(sampleRate);
  wav.bitsPerSample = bits;
  // A trailing partial frame is dropped.
  pcmSize -= pcmSize % size_t(blockAlign);
  // With a block align of 4, 10 data bytes leave 8 to copy.
  wav.pcm.assign(pcm, pcm + pcmSize);
  return wav;
}
