/*
 * Converts small numbers to and from base-212 characters, and byte strings to and from signed
 * 32-bit words. The public number methods are fixed-width fronts for Digits and Value, which undo
 * each other for values in range.
 */
#include "online/SteamDataConversion.h"

#include <algorithm>

// The width must be 1 to 3, as it indexes kModulus. Digits are filled from the right: 213 at width
// 2 is 1 x 212 + 1, which gives the codes 33 and 33.
std::string SteamDataConversion::Digits(int i, int width) {
  static constexpr int kModulus[] = {1, PLACE_1, PLACE_2, PLACE_3};
  int v = std::max(i, 0) % kModulus[width];
  std::string s(static_cast<size_t>(width), '\0');
  for (int k = width - 1; k >= 0; --k) {
    s[static_cast<size_t>(k)] = static_cast<char>(static_cast<unsigned char>(v % PLACE_1 + PLACE_0));
    v /= PLACE_1;
  }
  return s;
}

int SteamDataConversion::Value(std::string_view s, size_t idx, int width) {
  // Compares by subtraction after checking idx, so a huge idx cannot wrap round and pass.
  if (idx > s.size() || s.size() - idx < static_cast<size_t>(width)) return -1;
  int v = 0;
  for (int k = 0; k < width; ++k) {
    const int code = static_cast<unsigned char>(s[idx + static_cast<size_t>(k)]);
    if (code < PLACE_0 || code >= PLACE_0 + PLACE_1) return -1;
    v = v * PLACE_1 + (code - PLACE_0);
  }
  return v;
}

std::string SteamDataConversion::Int8ToString(int i) { return Digits(i, 1); }
std::string SteamDataConversion::Int16ToString(int i) { return Digits(i, 2); }
std::string SteamDataConversion::Int24ToString(int i) { return Digits(i, 3); }
int SteamDataConversion::StringToInt8(std::string_view s, size_t idx) { return Value(s, idx, 1); }
int SteamDataConversion::StringToInt16(std::string_view s, size_t idx) { return Value(s, idx, 2); }
int SteamDataConversion::StringToInt24(std::string_view s, size_t idx) { return Value(s, idx, 3); }

int SteamDataConversion::GetRequiredIntArraySize(std::string_view s) { return static_cast<int>(s.size() / 4 + 1); }

void SteamDataConversion::StringToIntArray(std::string_view s, std::span<int32_t> array, int offset, int len) {
  const int size = static_cast<int>(std::min(array.size(), WORK_WORDS * 4));
  offset = std::clamp(offset, 0, size);
  len = std::clamp(len, 0, std::min(size - offset, static_cast<int>(WORK_WORDS)));
  // The packing's scratch words: the call's own.
  std::array<uint64_t, WORK_WORDS> workingBuffer{};
  // Only the bytes that land in the words written.
  const size_t used = std::min(s.size(), static_cast<size_t>(len) * 4);
  // The bytes "AB" make 65 + 66 x 256 = 16961, stored below as 16961 - 2^31 = -2147466687.
  for (size_t k = 0; k < used; ++k) workingBuffer[k / 4] += uint64_t{static_cast<unsigned char>(s[k])} << (8 * (k % 4));
  for (int w = 0; w < len; ++w)
    array[static_cast<size_t>(offset + w)] =
        static_cast<int32_t>(static_cast<int64_t>(workingBuffer[static_cast<size_t>(w)]) - (int64_t{1} << 31));
}

std::string SteamDataConversion::IntArrayToString(std::span<const int32_t> array, int offset, int len) {
  const int size = static_cast<int>(array.size());
  offset = std::clamp(offset, 0, size);
  len = std::clamp(len, 0, size - offset);
  std::string s;
  for (int w = 0; w < len; ++w) {
    uint64_t v = static_cast<uint64_t>(int64_t{array[static_cast<size_t>(offset + w)]} + (int64_t{1} << 31));
    // A word of -2^31 becomes 0 here and yields no bytes, so padding vanishes. A plain 0 becomes
    // 2^31 and yields four bytes, so unused words must not be left at 0.
    while (v > 0) {
      s += static_cast<char>(static_cast<unsigned char>(v & 0xff));
      v >>= 8;
    }
  }
  return s;
}
