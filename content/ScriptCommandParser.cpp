#include "content/ScriptCommandParser.h"

#include <cstdint>

namespace {

// The vocabulary in command-id order. No keyword is a prefix of another, so
// the first keyword that matches a line is the only one that can.
constexpr ScriptCommandDef kKeywords[ScriptCommandParser::TOTAL_COMMANDS] = {
    {"joyjump", ParamType::None},
    {"setanim", ParamType::String},
    {"gotoframe", ParamType::Int},
    {"setjump", ParamType::Int},
    {"slide", ParamType::Int},
    {"backup", ParamType::Int},
    {"setatkgoto", ParamType::Int},
    {"setlowergoto", ParamType::Int},
    {"setuppergoto", ParamType::Int},
    {"cleargotos", ParamType::None},
    {"float", ParamType::None},
    {"killme", ParamType::None},
    {"ethereal", ParamType::None},
    {"solid", ParamType::None},
    {"setstronggoto", ParamType::Int},
    {"quake", ParamType::Int},
    {"runjump", ParamType::None},
    {"charge", ParamType::Int},
    {"unfloat", ParamType::None},
    {"ifupgoto", ParamType::Int},
    {"ifdowngoto", ParamType::Int},
    {"rollburn", ParamType::None},
    {"dodgeburn", ParamType::None},
    {"jumpburn", ParamType::None},
    {"showgrabber", ParamType::String},
    {"openchest", ParamType::None},
    {"ladderup", ParamType::None},
    {"ladderdown", ParamType::None},
    {"ladderoffup", ParamType::None},
    {"ladderoffdown", ParamType::None},
    {"onladderdown", ParamType::None},
    {"play", ParamType::String},
    {"sndmove", ParamType::None},
    {"setfall", ParamType::Int},
    {"useitem", ParamType::None},
    {"startchant", ParamType::None},
    {"firechant", ParamType::None},
    {"activateswitch", ParamType::None},
    {"voxjab", ParamType::None},
    {"voxfierce", ParamType::None},
    {"voxhit", ParamType::None},
    {"voxdie", ParamType::None},
    {"voxlaugh", ParamType::None},
    {"voxgrowl", ParamType::None},
    {"voxscream", ParamType::None},
    {"readmessage", ParamType::None},
    {"hidebottle", ParamType::None},
    {"setbuff", ParamType::None},
    {"resetswipes", ParamType::None},
    {"setitemgoto", ParamType::Int},
    {"warp", ParamType::None},
    {"startwarp", ParamType::None},
    {"sorcer", ParamType::None},
    {"setrelgoto", ParamType::Int},
    {"leap", ParamType::None},
    {"aimon", ParamType::None},
    {"aimoff", ParamType::None},
    {"setstrongonlygoto", ParamType::Int},
    {"groundslide", ParamType::Int},
    {"upsidedown", ParamType::None},
    {"setatkonlygoto", ParamType::Int},
    {"setupperonlygoto", ParamType::Int},
    {"rollatk", ParamType::None},
    {"selfbuff", ParamType::None},
    {"ifbuffedgoto", ParamType::Int},
    {"kickriposte", ParamType::None},
    {"ifr25goto", ParamType::Int},
    {"ifr50goto", ParamType::Int},
    {"ifr75goto", ParamType::Int},
    {"setoffgoto", ParamType::Int},
    {"atkcharge", ParamType::None},
    {"strongcharge", ParamType::None},
    {"ifdownedgoto", ParamType::Int},
    {"canstomp", ParamType::None},
    {"cantstomp", ParamType::None},
    {"swordwarp", ParamType::None},
    {"starthang", ParamType::None},
    {"endhang", ParamType::None},
    {"lightcandle", ParamType::None},
    {"ifnotunnelgoto", ParamType::Int},
    {"killdialog", ParamType::None},
    {"gotooff", ParamType::None},
    {"switchtoghost", ParamType::None},
    {"iftargbelowgoto", ParamType::Int},
    {"aircombo", ParamType::None},
    {"iflivinggoto", ParamType::Int},
    {"dmggrabber", ParamType::Int},
    {"setstronglightgoto", ParamType::Int},
    {"cantturn", ParamType::None},
    {"canturn", ParamType::None},
    {"frictionoff", ParamType::None},
    {"frictionon", ParamType::None},
    {"capestep", ParamType::None},
    {"minicapestep", ParamType::None},
    {"poisongrabber", ParamType::Int},
    {"blastgrabber", ParamType::String},
    {"cloakwarp", ParamType::None},
    {"startcloakwarp", ParamType::None},
    {"sndspellcharge", ParamType::None},
    {"setloweronlygoto", ParamType::Int},
    {"ifphasegoto", ParamType::Int},
    {"facetarg", ParamType::None},
    {"setmashthreshgoto", ParamType::Int},
    {"zoombump", ParamType::Int},
    {"resethitswipe", ParamType::None},
    {"weapslide", ParamType::Int},
    {"canroll", ParamType::None},
    {"ifcrazegoto", ParamType::Int},
    {"setstronguppergoto", ParamType::Int},
    {"setstronglowergoto", ParamType::Int},
    {"dropgrabber", ParamType::String},
    {"setjampgoto", ParamType::Int},
    {"skelewarp", ParamType::None},
    {"impale", ParamType::None},
    {"exebarge", ParamType::None},
    {"crushin", ParamType::None},
    {"hidehelm", ParamType::None},
    {"forcehelmhair", ParamType::None},
    {"forcehelmbeard", ParamType::None},
    {"forcenameless", ParamType::None},
};

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Byte length of the UTF-8 sequence that starts with `lead` (1 for stray
// continuation bytes, so a damaged line still moves on by one byte).
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A decimal int32 with optional blanks around it and an optional sign.
bool ParseInt(std::string_view s, int& out) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  bool negative = false;
  if (b < e && (s[b] == '+' || s[b] == '-')) {
    negative = s[b] == '-';
    ++b;
  }
  if (b == e) return false;
  int64_t v = 0;
  for (size_t i = b; i < e; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    if (v > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

std::array<ScriptCommandDef, ScriptCommandParser::TOTAL_COMMANDS> ScriptCommandParser::command{};
bool ScriptCommandParser::built_ = false;

void ScriptCommandParser::Init() {
  for (int i = 0; i < TOTAL_COMMANDS; ++i) command[i] = kKeywords[i];
  built_ = true;
}

std::optional<ScriptCommand> ScriptCommandParser::ParseString(std::string_view line) {
  if (!built_) Init();
  for (int id = 0; id < TOTAL_COMMANDS; ++id) {
    const ScriptCommandDef& def = command[id];
    if (line.size() < def.text.size() || line.substr(0, def.text.size()) != def.text) continue;

    ScriptCommand cmd;
    cmd.command = id;
    if (def.paramType == ParamType::None) return cmd;  // anything after it is ignored

    // Skip the keyword and the one separator character after it.
    size_t at = def.text.size();
    if (at >= line.size()) {
      throw ScriptParseError("script line \"" + std::string(line) + "\": \"" +
                             std::string(def.text) + "\" needs a parameter");
    }
    at += Utf8Length(static_cast<unsigned char>(line[at]));
    std::string_view param = at < line.size() ? line.substr(at) : std::string_view{};

    if (def.paramType == ParamType::String) {
      cmd.sParam = std::string(param);
    } else if (!ParseInt(param, cmd.iParam)) {
      throw ScriptParseError("script line \"" + std::string(line) + "\": \"" +
                             std::string(param) + "\" is not a number");
    }
    return cmd;
  }
  return std::nullopt;
}
