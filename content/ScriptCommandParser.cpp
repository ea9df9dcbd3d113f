/*
 * Turns one line of script text into a command id with an optional number or text. A keyword's
 * position in the table is its id, and ParseString tries the keywords in that order after filling
 * the public table on first use. A line that starts with no known keyword gives an empty result,
 * while a known keyword with a missing or malformed parameter throws ScriptParseError, so callers
 * can tell the two apart.
 */
#include "content/ScriptCommandParser.h"

#include <cstdint>

namespace {

// The vocabulary in command-id order. No keyword is a prefix of a later
// one, and a keyword must end at a blank or the end of the line, so at most
// one keyword matches a line.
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

// Blanks: the space and the ASCII control blanks (tab, line feed, vertical
// tab, form feed, carriage return).
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal int32 with optional blanks around it and an optional sign.
bool ParseInt(std::string_view s, int& out) {
  // The number is the half-open range from b to e, narrowed from both ends: " -12 " starts as
  // 0..5, becomes 1..4 without the blanks, and 2..4 once the sign is taken.
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  bool negative = false;
  if (b < e && (s[b] == '+' || s[b] == '-')) {
    negative = s[b] == '-';
    ++b;
  }
  // Catches empty text, blanks alone and a lone sign, none of which has a digit to read.
  if (b == e) return false;
  int64_t v = 0;
  for (size_t i = b; i < e; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    // The limit is one above INT32_MAX because the sign is applied later, and -2147483648 needs
    // the digits 2147483648. Stopping inside the loop also keeps v small enough that the next
    // multiplication by ten cannot overflow int64, however many digits follow.
    if (v > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) v = -v;
  // Settles the one value let through above: 2147483648 fails without a minus sign and passes with
  // one.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// Holds empty entries until Init has run; ParseString sees to that itself, but code reading the
// table directly must call Init first.
std::array<ScriptCommandDef, ScriptCommandParser::TOTAL_COMMANDS> ScriptCommandParser::command{};
bool ScriptCommandParser::built_ = false;

// Copies constants, so a repeated call only writes the same entries again. The row order must
// agree with the COMMAND_* ids, since the index is all that links a keyword to its id.
void ScriptCommandParser::Init() {
  for (int i = 0; i < TOTAL_COMMANDS; ++i) command[i] = kKeywords[i];
  built_ = true;
}

// The keyword must start at the first character and match in case, so " slide 5" and "Slide 5"
// both give an empty result. For "slide 12" the match is at id 4, the parameter is "12" and iParam
// becomes 12.
std::optional<ScriptCommand> ScriptCommandParser::ParseString(std::string_view line) {
  if (!built_) Init();
  for (int id = 0; id < TOTAL_COMMANDS; ++id) {
    const ScriptCommandDef& def = command[id];
    const size_t len = def.text.size();
    // A line shorter than the keyword is ruled out first, so line[len] below is read only when the
    // line goes on past the keyword.
    if (line.size() < len || line.substr(0, len) != def.text) continue;
    // The keyword ends at a blank or the end of the line: "setanimx idle"
    // is not "setanim".
    if (line.size() > len && !IsBlank(line[len])) continue;

    ScriptCommand cmd;
    cmd.command = id;
    // The defaults stay in place here: iParam -1 and sParam empty.
    if (def.paramType == ParamType::None) return cmd;  // anything after it is ignored

    // Skip the keyword and the one blank after it.
    if (line.size() == len) {
      // Thrown only when the line ends right at the keyword. "setanim " with a trailing blank gets
      // past this and yields an empty sParam, whereas "slide " fails below, as an empty text is no
      // number.
      throw ScriptParseError("\"" + std::string(def.text) + "\" needs a parameter");
    }
    // Since len is less than the line size here, len + 1 is at most the size, which substr accepts
    // and answers with an empty view.
    const std::string_view param = line.substr(len + 1);

    if (def.paramType == ParamType::String) {
      // Kept exactly as written, with further blanks included: "setanim  idle" with two blanks
      // gives " idle". Numbers do not have this concern, because ParseInt trims both ends.
      cmd.sParam = std::string(param);
    } else if (!ParseInt(param, cmd.iParam)) {
      throw ScriptParseError("\"" + std::string(def.text) + "\" needs a number, not \"" +
                             std::string(param) + "\"");
    }
    return cmd;
  }
  // Reached by empty lines and unknown words alike; neither counts as an error at this level.
  return std::nullopt;
}
