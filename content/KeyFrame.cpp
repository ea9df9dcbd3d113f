/*
 * Stores an animation key's script lines as text together with their parsed commands. Both arrays
 * live in one block that is created by the first SetScript and dropped by ClearScripts; without it
 * the getters answer null, 0 or a shared empty array.
 */
#include "content/KeyFrame.h"

#include <stdexcept>

#include "content/ScriptCommandParser.h"

namespace {
const KeyFrame::ScriptArray kNoScripts{};
const KeyFrame::ScriptCommandArray kNoCommands{};
}  // namespace

KeyFrame::KeyFrame(const KeyFrame& o)
    : frameRef(o.frameRef),
      duration(o.duration),
      lerp(o.lerp),
      lines_(o.lines_ ? std::make_unique<Lines>(*o.lines_) : nullptr) {}

KeyFrame& KeyFrame::operator=(const KeyFrame& o) {
  if (this != &o) {
    // The copy is made first, so if allocating it throws, this key keeps its old contents.
    KeyFrame copy(o);
    *this = std::move(copy);
  }
  return *this;
}

bool KeyFrame::SetScript(int i, std::string_view text, std::string* problem) {
  if (i < 0 || i >= MAX_SCRIPT_LINES) throw std::out_of_range("script line index out of range");
  std::optional<ScriptCommand> cmd;
  bool parsed = true;
  try {
    cmd = ScriptCommandParser::ParseString(text);
  } catch (const ScriptParseError& e) {
    parsed = false;
    if (problem) *problem = e.what();
  }
  // Reached after a failed parse too: cmd is then empty and replaces the old command, so a line
  // never keeps a command belonging to earlier text.
  if (!lines_) lines_ = std::make_unique<Lines>();
  lines_->script[i] = std::string(text);
  lines_->scriptCommand[i] = std::move(cmd);
  return parsed;
}

void KeyFrame::ClearScripts() { lines_.reset(); }

const std::string* KeyFrame::GetScript(int i) const {
  if (!lines_ || i < 0 || i >= MAX_SCRIPT_LINES || !lines_->script[i]) return nullptr;
  return &*lines_->script[i];
}

const ScriptCommand* KeyFrame::GetScriptCommand(int i) const {
  if (!lines_ || i < 0 || i >= MAX_SCRIPT_LINES || !lines_->scriptCommand[i]) return nullptr;
  return &*lines_->scriptCommand[i];
}

const KeyFrame::ScriptCommandArray& KeyFrame::GetScriptCommandArray() const {
  return lines_ ? lines_->scriptCommand : kNoCommands;
}

const KeyFrame::ScriptArray& KeyFrame::GetScriptArray() const {
  return lines_ ? lines_->script : kNoScripts;
}

int KeyFrame::GetScriptCount() const {
  if (!lines_) return 0;
  for (int i = MAX_SCRIPT_LINES - 1; i >= 0; --i) {
    if (lines_->script[i]) return i + 1;
  }
  return 0;
}
