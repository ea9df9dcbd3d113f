// Fuzzes the WAV decoder that every sound effect goes through.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "platform/audio/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    WavData wav = DecodeWav(data, size, "fuzz.wav");
    // A decoded sound holds whole frames only.
    const size_t frame = size_t(wav.channels) * size_t(wav.bitsPerSample / 8);
    if (frame == 0 || wav.pcm.size() % frame != 0) __builtin_trap();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
