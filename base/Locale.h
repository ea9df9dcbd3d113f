#pragma once
// The text language the game shows (set from the configuration).

struct Locale {
  // Current text language 0..6: English, French, Italian, German, Spanish,
  // Portuguese, Japanese.
  static inline int language = 0;

  static void Reset() { language = 0; }
};
