#pragma once
// One keyframe script line, parsed once when the character definition is
// read: the command id, an integer parameter and a text parameter. The
// keyframe script interpreter switches on `command` and never looks at the
// original text.
#include <string>

struct ScriptCommand {
  int command = -1;   // ScriptCommandParser::COMMAND_*
  int iParam = -1;    // -1 when the keyword takes no integer
  std::string sParam;  // empty when the keyword takes no text

  bool operator==(const ScriptCommand&) const = default;
};
