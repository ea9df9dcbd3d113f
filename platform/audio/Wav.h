#pragma once
// RIFF WAVE decoding: PCM (format 1), 8 or 16 bits, mono or stereo.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WavData {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<uint8_t> pcm;  // whole frames only
};

// Throws std::runtime_error naming `name` and the problem when the bytes are
// not a WAV file this decoder plays. Every chunk size is checked against the
// bytes present; unknown chunks are skipped.
WavData DecodeWav(const uint8_t* data, size_t size, const std::string& name);
