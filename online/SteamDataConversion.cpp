#include "online/SteamDataConversion.h"

std::string SteamDataConversion::Int16ToString(int i) {
  int v = i % PLACE_2;
  if (v < 0) v += PLACE_2;
  std::string s(2, '\0');
  s[0] = static_cast<char>(static_cast<unsigned char>(v / PLACE_1 + PLACE_0));
  s[1] = static_cast<char>(static_cast<unsigned char>(v % PLACE_1 + PLACE_0));
  return s;
}

int SteamDataConversion::StringToInt16(std::string_view s, size_t idx) {
  if (s.size() < idx + 2) return -1;
  const int c0 = static_cast<unsigned char>(s[idx]);
  const int c1 = static_cast<unsigned char>(s[idx + 1]);
  return (c0 - PLACE_0) * PLACE_1 + (c1 - PLACE_0);
}
