/*
 * Turns the text of a spawn record into lists of words and folds those into one effect. The
 * constructor does the splitting and then hands the finished lines to From, which reads them in
 * order: single values are overwritten by later lines, while flags and drops pile up.
 */
#include "map/EntityScript.h"

#include <charconv>

namespace {
// Empty pieces are skipped, so "a  b" with two spaces gives two words and a blank line gives none.
std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i <= line.size()) {
    const size_t sp = line.find(' ', i);
    const size_t end = sp == std::string::npos ? line.size() : sp;
    if (end > i) words.emplace_back(line.substr(i, end - i));
    if (sp == std::string::npos) break;
    i = sp + 1;
  }
  return words;
}

bool ParseInt(const std::string& s, int& out) {
  int v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole word must be a number that fits an int. For "12x" the output is left alone, so the
  // field keeps its earlier value.
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out = v;
  return true;
}
}  // namespace

EntityScript::EntityScript(const std::optional<std::string>& text) {
  if (!text || text->empty()) return;
  const std::string& t = *text;
  size_t start = 0;
  while (start <= t.size()) {
    const size_t lf = t.find('\n', start);
    std::string line = t.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    script.push_back(SplitWords(line));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  effect = EntityScriptEffect::From(script);
}

EntityScriptEffect EntityScriptEffect::From(const std::vector<std::vector<std::string>>& script) {
  EntityScriptEffect e;
  for (const auto& line : script) {
    if (line.empty()) continue;
    const std::string& w = line[0];
    // Tested before the length check because this word takes no argument.
    if (w == "deadin") {
      e.deadin = true;
      continue;
    }
    if (line.size() < 2) continue;
    const std::string& a = line[1];
    if (w == "disabledflag") {
      e.disabledFlags.push_back(a);
    } else if (w == "enabledflag") {
      e.enabledFlags.push_back(a);
    } else if (w == "npcstyle") {
      ParseInt(a, e.npcStyle);
    } else if (w == "brandfire") {
      ParseInt(a, e.brandFire);
    } else if (w == "trap") {
      e.trapAnim = a;
    } else if (w == "boss") {
      // Both words share one field, so the last line wins: "boss a" followed by "flag b" leaves
      // flag "b" and boss false.
      e.flag = a;
      e.boss = true;
    } else if (w == "flag") {
      e.flag = a;
      e.boss = false;
    } else if (w == "chest" || w == "drop" || w == "switch") {
      e.drops.push_back(a);
    }
  }
  return e;
}
