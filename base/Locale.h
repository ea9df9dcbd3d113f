#pragma once
// The text language the game shows (set from the configuration), part of
// the running program (base/BaseProgram.h).

struct LocaleState {
  // Current text language 0..6: English, French, Italian, German, Spanish,
  // Portuguese, Japanese.
  int language = 0;
  bool operator==(const LocaleState&) const = default;
};

struct Locale {
  // The current program's language (base/BaseProgram.cpp).
  static LocaleState& State();
};
