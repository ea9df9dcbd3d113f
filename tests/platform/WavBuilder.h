/*
 * Chunk calls append to one body buffer in call order, and Bytes only puts the RIFF header in
 * front, so a chain of calls reads like the file. Nothing checks which chunks are present or in
 * what order.
 */
#pragma once
// Builds small RIFF WAVE files for the tests, chunk by chunk, so a test can
// also build broken ones.
#include <cstdint>
#include <string>
#include <vector>

class WavBuilder {
 public:
  // A negative blockAlign asks for the derived one: 2 channels of 16 bits give 4.
  WavBuilder& Format(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
    std::vector<uint8_t> b;
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bits / 8);
    Put16(b, uint16_t(blockAlign < 0 ? channels * bits / 8 : blockAlign));
    Put16(b, bits);
    return Chunk("fmt ", b);
  }
  WavBuilder& Data(const std::vector<uint8_t>& pcm) { return Chunk("data", pcm); }
  // A declaredSize of 0 or more replaces only the number in the header; the whole body is still
  // written.
  WavBuilder& Chunk(const char id[4], const std::vector<uint8_t>& body, int64_t declaredSize = -1) {
    body_.insert(body_.end(), id, id + 4);
    Put32(body_, uint32_t(declaredSize < 0 ? body.size() : size_t(declaredSize)));
    body_.insert(body_.end(), body.begin(), body.end());
    // RIFF pads odd chunks to an even length; the pad is not part of the chunk's size.
    if (body.size() & 1) body_.push_back(0);
    return *this;
  }
  std::vector<uint8_t> Bytes(int64_t riffSize = -1) const {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The extra 4 is the WAVE tag.
    Put32(out, uint32_t(riffSize < 0 ? body_.size() + 4 : size_t(riffSize)));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), body_.begin(), body_.end());
    return out;
  }
  // A valid mono 16-bit file of `frames` frames at `rate`.
  static std::vector<uint8_t> Simple(uint32_t rate, int frames) {
    return WavBuilder().Format(1, 1, rate, 16).Data(std::vector<uint8_t>(size_t(frames) * 2, 0x11)).Bytes();
  }

  static void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  }
  static void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  }

 private:
  std::vector<uint8_t> body_;
};
