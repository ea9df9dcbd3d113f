// Keyframe script line parser on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/ScriptCommandParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  try {
    auto cmd = ScriptCommandParser::ParseString(line);
    if (cmd) {
      if (cmd->command < 0 || cmd->command >= ScriptCommandParser::TOTAL_COMMANDS) __builtin_trap();
      // The keyword starts the line and ends at a blank or the line's end.
      const std::string_view keyword = ScriptCommandParser::command[cmd->command].text;
      if (!line.starts_with(keyword)) __builtin_trap();
      if (line.size() > keyword.size() && line[keyword.size()] != ' ' &&
          (line[keyword.size()] < '\t' || line[keyword.size()] > '\r')) {
        __builtin_trap();
      }
    }
  } catch (const ScriptParseError&) {
  }
  return 0;
}
