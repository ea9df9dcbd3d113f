#pragma once
// The script of one spawn record (its text split into lines and words once,
// on the first spawn pass) and where the record's character lives now.
#include <optional>
#include <string>
#include <vector>

// What a record's words ask of its character. Unknown words, lines without
// their argument and non-numeric numbers are ignored.
struct EntityScriptEffect {
  std::vector<std::string> disabledFlags, enabledFlags;
  int npcStyle = -1;
  int brandFire = -1;  // -1 none
  std::string trapAnim;
  std::string flag;
  bool boss = false;
  bool deadin = false;
  std::vector<std::string> drops;  // chest, drop and switch arguments in order

  bool operator==(const EntityScriptEffect&) const = default;

  static EntityScriptEffect From(const std::vector<std::vector<std::string>>& script);
};

class EntityScript {
 public:
  // Lines split at line feeds (a trailing carriage return dropped), each
  // split into words at spaces; empty for a record without text.
  std::vector<std::vector<std::string>> script;
  // The words' effect, worked out with the lines.
  EntityScriptEffect effect;
  int charIdx = -1;         // live character spawned from the record
  int reserveCharIdx = -1;  // reserve slot holding it
  bool operator==(const EntityScript&) const = default;

  EntityScript() = default;
  explicit EntityScript(const std::optional<std::string>& text);
};
