/*
 * Routes configuration lines and player queries to the two input profiles held in the program's
 * state.
 */
#include "services/InputMgr.h"

void InputMgr::Init() { State() = InputMgrState{}; }

bool InputMgr::ReadConfigLine(const std::string& name, const std::string& value) {
  bool known = false;
  // The call stands left of || so that profile 1 is still offered the line after profile 0 has
  // matched.
  for (InputProfile& p : State().inputProfile) known = p.ReadConfigLine(name, value) || known;
  return known;
}

void InputMgr::WriteConfig(std::vector<std::string>& lines) {
  for (const InputProfile& p : State().inputProfile) p.WriteConfig(lines);
}

int InputMgr::GetProfIdx(int playerID) { return playerID == GameState::Program().coopPlayerIdx ? 1 : 0; }

bool InputMgr::IsMouseKeyboardActive(int playerID) {
  const int idx = GetProfIdx(playerID);
  return idx == 0 && State().inputProfile[idx].keyMouseEnable;
}
