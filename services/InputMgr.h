#pragma once
// The two input profiles: profile 1 serves the co-op player (the player whose
// ID is GameState::Program().coopPlayerIdx), profile 0 everybody else.
#include <string>
#include <vector>

#include "base/GameState.h"
#include "services/InputProfile.h"

// Both profiles: made fresh, with their default bindings.
struct InputMgrState {
  InputProfile inputProfile[2] = {InputProfile(0), InputProfile(1)};
};

class InputMgr {
 public:
  // The profiles (the running program's; services/ServicesProgram.h).
  static InputMgrState& State();

  // Creates both profiles with their default bindings.
  static void Init();
  // Offers one configuration line to both profiles; false when neither
  // knows the key.
  static bool ReadConfigLine(const std::string& name, const std::string& value);
  // Appends both profiles' binding lines, profile 0 first.
  static void WriteConfig(std::vector<std::string>& lines);
  // The profile index serving player `playerID`.
  static int GetProfIdx(int playerID);
  // The player's profile is profile 0 and has keyboard and mouse in use.
  static bool IsMouseKeyboardActive(int playerID);
};
