#pragma once
// One key of an animation: which pose to show, for how long, whether to
// blend toward the next key's pose, and up to eight script lines. Each line
// is parsed into a ScriptCommand when it is set, so playback only reads
// command records.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/ScriptCommand.h"

class KeyFrame {
 public:
  static constexpr int MAX_SCRIPT_LINES = 8;
  using ScriptArray = std::array<std::optional<std::string>, MAX_SCRIPT_LINES>;
  using ScriptCommandArray = std::array<std::optional<ScriptCommand>, MAX_SCRIPT_LINES>;

  int frameRef = -1;  // pose index; -1 marks an unused key
  int duration = 0;   // in playback ticks
  bool lerp = false;  // blend toward the next key's pose

  KeyFrame() = default;
  KeyFrame(const KeyFrame& o);
  KeyFrame& operator=(const KeyFrame& o);
  KeyFrame(KeyFrame&&) noexcept = default;
  KeyFrame& operator=(KeyFrame&&) noexcept = default;

  // Stores script line i (0..7) and parses it. A line without a keyword is
  // kept as text with no command. A line that starts with a keyword but
  // cannot be parsed ("quake" with no number) is kept as text with no
  // command too, and SetScript returns false with the reason in `problem`
  // (when given) so the caller can log it. Throws std::out_of_range for i
  // outside 0..7.
  bool SetScript(int i, std::string_view text, std::string* problem = nullptr);
  // Removes every script line.
  void ClearScripts();

  // Line i as text, or null when absent (or i is outside 0..7).
  const std::string* GetScript(int i) const;
  // The parsed command of line i, or null when the line is absent, has no
  // keyword, or i is outside 0..7.
  const ScriptCommand* GetScriptCommand(int i) const;
  // All eight parsed lines (empty entries for absent ones).
  const ScriptCommandArray& GetScriptCommandArray() const;
  const ScriptArray& GetScriptArray() const;
  // 1 + the highest line that is present, 0 when there is none.
  int GetScriptCount() const;

 private:
  // Most keys carry no script, so the lines live apart and only when set.
  struct Lines {
    ScriptArray script;
    ScriptCommandArray scriptCommand;
  };
  std::unique_ptr<Lines> lines_;
};
