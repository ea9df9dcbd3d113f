/*
 * Expands hand-written rows of names and prefixes into a table indexed by weapon type, grip,
 * off-hand state and generic name, then resolves requests against it. Fill does the expansion, and
 * GetTable keeps the result for the rest of the program, so WeaponVariant can hand out views into
 * its strings. ResolveEquipped applies its rules in order, each seeing the name the previous one
 * left: an overburdened "run" is already "orun" when the weapon lookup comes, and no longer
 * matches. From the rows to the result of WeaponVariant, an empty string means that the generic
 * name stands.
 */
#include "character/CharAnimNames.h"

#include <array>
#include <string>

#include "content/LootDef.h"

namespace CharAnimNames {
namespace {

// Fill indexes the table with a type without checking it, so any type given a row must be below
// this bound; WeaponVariant does check.
constexpr int kWeaponTypes = 21;

// The order must match enum Generic: GenericIdx returns a position here as the enum value, and
// Fill appends these names to the family prefixes.
constexpr std::array<std::string_view, TOTAL_GENERIC> kGenericNames = {
    "attack", "fatk", "strong", "fstrong", "execute", "idle", "run", "runstart", "runend", "blockin",
    "blockout", "block", "blockadv", "blockret", "blockabs", "jump", "fly", "stagger", "parry",
};

// Idle belongs to the run family, so one prefix changes standing and moving together: "n" gives
// "nidle", "nrun", "nrunstart" and "nrunend".
constexpr Generic kRunFamily[] = {IDLE, RUN, RUNSTART, RUNEND};
constexpr Generic kBlockFamily[] = {BLOCKIN, BLOCKOUT, BLOCK, BLOCKADV, BLOCKRET, BLOCKABS};

// One row of a variant table as written by hand: the five attack names, the
// prefixes of the run and block families, the jump/fly pair, stagger and
// parry. Empty means unchanged.
struct Row {
  std::string_view attack, fatk, strong, fstrong, execute;
  std::string_view runPrefix, blockPrefix;
  std::string_view jump, fly, stagger, parry;
  // One-handed only: the block prefix and parry while the off hand holds
  // something.
  std::string_view blockPrefixUsed, parryUsed;
  // Applies to the four attack names only; Fill does not pass it on for execute.
  bool talkMouth = false;
};

// Leaves blockPrefixUsed and parryUsed empty and talkMouth false. Rows for the two-handed grip
// need no more, because Fill reads the two "used" fields for the one-handed grip alone.
Row MakeRow(std::string_view attack, std::string_view fatk, std::string_view strong, std::string_view fstrong,
            std::string_view execute, std::string_view runPrefix, std::string_view blockPrefix, std::string_view jump,
            std::string_view fly, std::string_view stagger, std::string_view parry) {
  Row r;
  r.attack = attack;
  r.fatk = fatk;
  r.strong = strong;
  r.fstrong = fstrong;
  r.execute = execute;
  r.runPrefix = runPrefix;
  r.blockPrefix = blockPrefix;
  r.jump = jump;
  r.fly = fly;
  r.stagger = stagger;
  r.parry = parry;
  return r;
}

// Owns its string, because the views returned by WeaponVariant point into it.
struct Entry {
  std::string name;
  bool talkMouth = false;
};

// [type][twoHanded][offHandUsed][generic]
using Table = std::array<std::array<std::array<std::array<Entry, TOTAL_GENERIC>, 2>, 2>, kWeaponTypes>;

// Writes one row into one cell of the table. Empty fields are skipped, so an entry never written
// stays empty and the generic name is kept.
void Fill(Table& t, int type, bool twoHanded, bool used, const Row& r) {
  auto& e = t[static_cast<size_t>(type)][twoHanded ? 1 : 0][used ? 1 : 0];
  // The view may refer to a temporary string built by the family loops, which dies at the end of
  // the call, so the text has to be copied here.
  auto set = [&](Generic g, std::string_view v, bool talk = false) {
    if (v.empty()) return;
    e[g].name = std::string(v);
    e[g].talkMouth = talk;
  };
  set(ATTACK, r.attack, r.talkMouth);
  set(FATK, r.fatk, r.talkMouth);
  set(STRONG, r.strong, r.talkMouth);
  set(FSTRONG, r.fstrong, r.talkMouth);
  set(EXECUTE, r.execute);
  if (!r.runPrefix.empty())
    for (Generic g : kRunFamily) set(g, std::string(r.runPrefix) + std::string(kGenericNames[g]));
  // The off hand matters only in the one-handed grip. A one-handed sword has "d" for an empty off
  // hand and nothing for a used one, so "block" becomes "dblock" in the first case and stays
  // "block" in the second.
  const std::string_view blockPrefix = used && !twoHanded ? r.blockPrefixUsed : r.blockPrefix;
  if (!blockPrefix.empty())
    for (Generic g : kBlockFamily) set(g, std::string(blockPrefix) + std::string(kGenericNames[g]));
  set(JUMP, r.jump);
  set(FLY, r.fly);
  set(STAGGER, r.stagger);
  set(PARRY, used && !twoHanded ? r.parryUsed : r.parry);
}

// Both off-hand states share a row unless the row itself differs.
void FillBoth(Table& t, int type, bool twoHanded, const Row& r) {
  // One row can still yield different names in the two cells, since Fill picks the block prefix
  // and parry by the flag.
  Fill(t, type, twoHanded, false, r);
  Fill(t, type, twoHanded, true, r);
}

// A weapon type or grip that gets no row here keeps every generic name.
Table BuildTable() {
  using L = LootDef;
  // Default-initialised on purpose: every Entry member has its own
  // initialiser, so the table starts empty either way, and clang 14 crashes
  // compiling `Table t{};` (this nested std::array) in C++20 mode.
  Table t;
  // Two-handed grip.
  const Row dagger2 = MakeRow("gdattack", "gdfatk", "gdstrong", "gdfstrong", "gexecute", "n", "n", "djump", "dfly", "", "nparry");
  // Also serves the whip sword. Its empty execute leaves "execute" unchanged.
  const Row sword2 = MakeRow("dattack", "dfatk", "dstrong", "dfstrong", "", "n", "n", "djump", "dfly", "", "nparry");
  const Row longsword2 = MakeRow("dlattack", "dfaatk", "dlstrong", "dfastrong", "", "d", "d", "djump", "dfly", "", "dparry");
  const Row gunblade2 = MakeRow("dlattack", "dfaatk", "dflstrong", "dfstrong", "", "f", "d", "djump", "dfly", "", "dparry");
  const Row gunblade2Used = MakeRow("dfattack", "dfaatk", "dflstrong", "fdfstrong", "", "f", "d", "djump", "dfly", "", "dparry");
  const Row hammer2 = MakeRow("dmattack", "dfmatk", "dmstrong", "dfmstrong", "mexecute", "d", "d", "djump", "dfly", "", "dparry");
  const Row axe2 = MakeRow("daattack", "dfaatk", "dastrong", "dfastrong", "", "d", "d", "djump", "dfly", "", "dparry");
  const Row whip2 = MakeRow("dwhip", "dfwhip", "dwstrong", "dfwstrong", "", "d", "d", "djump", "dfly", "", "dparry");
  const Row greatsword2 = MakeRow("rdattack", "drfatk", "drstrong", "drfstrong", "", "dr", "d", "djump", "dfly", "", "dparry");
  const Row scissor2 = MakeRow("rdattack", "drfatk", "scstrong", "drfstrong", "", "dr", "d", "djump", "dfly", "", "dparry");
  const Row halberd2 = MakeRow("hdattack", "fhdatk", "dhstrong", "dhfstrong", "", "h", "h", "hjump", "hfly", "hstagger", "hparry");
  // Takes its two light attacks from the names the spear uses and its fstrong from the halberd's,
  // so a renamed animation may have to change in several rows.
  const Row poleaxe2 = MakeRow("pdattack", "fdpatk", "hpdstrong", "dhfstrong", "", "h", "h", "hjump", "hfly", "hstagger", "hparry");
  const Row spear2 = MakeRow("pdattack", "fdpatk", "dpstrong", "fdpstrong", "pexecute", "h", "h", "hjump", "hfly", "hstagger", "hparry");
  const Row greathammer2 = MakeRow("edattack", "fedatk", "destrong", "defstrong", "", "h", "h", "hjump", "hfly", "hstagger", "hparry");
  const Row greataxe2 = MakeRow("xdattack", "fxdatk", "dxstrong", "dxfstrong", "", "h", "h", "hjump", "hfly", "hstagger", "hparry");
  FillBoth(t, L::WEAP_TYPE_DAGGER, true, dagger2);
  FillBoth(t, L::WEAP_TYPE_SWORD, true, sword2);
  FillBoth(t, L::WEAP_TYPE_WHIPSWORD, true, sword2);
  FillBoth(t, L::WEAP_TYPE_LONGSWORD, true, longsword2);
  // The gunblade is the one type whose two-handed names depend on the off hand: "attack" is
  // "dlattack" with it empty and "dfattack" with it used. It has no one-handed row.
  Fill(t, L::WEAP_TYPE_GUNBLADE, true, false, gunblade2);
  Fill(t, L::WEAP_TYPE_GUNBLADE, true, true, gunblade2Used);
  FillBoth(t, L::WEAP_TYPE_HAMMER, true, hammer2);
  FillBoth(t, L::WEAP_TYPE_AXE, true, axe2);
  FillBoth(t, L::WEAP_TYPE_WHIP, true, whip2);
  FillBoth(t, L::WEAP_TYPE_GREATSWORD, true, greatsword2);
  FillBoth(t, L::WEAP_TYPE_GREATSCISSOR, true, scissor2);
  FillBoth(t, L::WEAP_TYPE_HALBERD, true, halberd2);
  FillBoth(t, L::WEAP_TYPE_POLEAXE, true, poleaxe2);
  FillBoth(t, L::WEAP_TYPE_SPEAR, true, spear2);
  FillBoth(t, L::WEAP_TYPE_GREATHAMMER, true, greathammer2);
  FillBoth(t, L::WEAP_TYPE_GREATAXE, true, greataxe2);

  // One-handed grip: the block family (and parry where given) by the
  // off-hand slot, empty or used.
  auto one = [](std::string_view a, std::string_view f, std::string_view s, std::string_view fs, std::string_view ex,
                std::string_view run, std::string_view blockEmpty, std::string_view parryEmpty,
                std::string_view blockUsed) {
    // Jump, fly and stagger are left empty, so the weapons built through this helper keep the
    // generic ones in one hand.
    Row r = MakeRow(a, f, s, fs, ex, run, blockEmpty, "", "", "", parryEmpty);
    r.blockPrefixUsed = blockUsed;
    // With something in the off hand, parry stays "parry" even where parryEmpty names a variant
    // such as "hparry".
    r.parryUsed = "";
    return r;
  };
  FillBoth(t, L::WEAP_TYPE_DAGGER, false, one("gattack", "gfatk", "gstrong", "", "gexecute", "", "d", "", ""));
  FillBoth(t, L::WEAP_TYPE_SWORD, false, one("", "", "", "", "", "", "d", "", ""));
  FillBoth(t, L::WEAP_TYPE_LONGSWORD, false, one("", "", "", "", "", "", "d", "", ""));
  FillBoth(t, L::WEAP_TYPE_WHIPSWORD, false, one("", "", "swhip", "fswhip", "", "", "d", "", ""));
  FillBoth(t, L::WEAP_TYPE_HAMMER, false, one("mattack", "mfatk", "mstrong", "fmstrong", "mexecute", "", "d", "", ""));
  FillBoth(t, L::WEAP_TYPE_AXE, false, one("aattack", "afatk", "astrong", "fastrong", "", "", "d", "", ""));
  FillBoth(t, L::WEAP_TYPE_WHIP, false, one("whip", "fwhip", "wstrong", "fwstrong", "", "", "d", "", ""));
  // Blocks as "dblock" with an empty off hand and as "rblock" with a used one; the run prefix "r"
  // applies to both.
  const Row great1 = one("rattack", "rfatk", "rstrong", "frstrong", "", "r", "d", "", "r");
  FillBoth(t, L::WEAP_TYPE_GREATSWORD, false, great1);
  FillBoth(t, L::WEAP_TYPE_GREATSCISSOR, false, great1);
  FillBoth(t, L::WEAP_TYPE_HALBERD, false, one("hattack", "hfatk", "hstrong", "fhstrong", "", "", "h", "hparry", ""));
  FillBoth(t, L::WEAP_TYPE_POLEAXE, false, one("pattack", "fpatk", "hpstrong", "fhstrong", "", "", "h", "hparry", ""));
  FillBoth(t, L::WEAP_TYPE_SPEAR, false, one("pattack", "fpatk", "pstrong", "fpstrong", "pexecute", "", "h", "hparry", ""));
  FillBoth(t, L::WEAP_TYPE_GREATHAMMER, false, one("eattack", "efatk", "estrong", "festrong", "", "r", "h", "hparry", "r"));
  FillBoth(t, L::WEAP_TYPE_GREATAXE, false, one("xattack", "xfatk", "xstrong", "fxstrong", "", "r", "h", "hparry", "r"));

  // Either grip.
  Row staff = MakeRow("sattack", "sfatk", "sattack", "sfatk", "", "h", "h", "hjump", "hfly", "", "hparry");
  // Without these two, a one-handed staff with a used off hand would fall back to plain "block"
  // and "parry".
  staff.blockPrefixUsed = "h";
  staff.parryUsed = "hparry";
  staff.talkMouth = true;
  Row bow = MakeRow("battack", "fbatk", "battack", "fbatk", "", "b", "d", "", "", "", "dparry");
  bow.blockPrefixUsed = "d";
  bow.parryUsed = "dparry";
  for (bool two : {false, true}) {
    FillBoth(t, L::WEAP_TYPE_STAFF, two, staff);
    FillBoth(t, L::WEAP_TYPE_BOW, two, bow);
  }
  return t;
}

const Table& GetTable() {
  // Built on the first call, with initialisation guarded by the language against concurrent first
  // calls. It is never modified afterwards, which keeps the returned views valid.
  static const Table table = BuildTable();
  return table;
}

}  // namespace

// Names already replaced, such as "orun" or "punch", give -1, which makes ResolveEquipped skip the
// weapon table.
int GenericIdx(std::string_view name) {
  for (int i = 0; i < TOTAL_GENERIC; ++i)
    if (kGenericNames[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string_view WeaponVariant(int weaponType, bool twoHanded, bool offHandUsed, int g, bool* talkMouth) {
  // Cleared before the range check, so the caller gets a defined value even when the arguments are
  // rejected.
  if (talkMouth) *talkMouth = false;
  if (weaponType < 0 || weaponType >= kWeaponTypes || g < 0 || g >= TOTAL_GENERIC) return {};
  const Entry& e = GetTable()[static_cast<size_t>(weaponType)][twoHanded ? 1 : 0][offHandUsed ? 1 : 0]
                             [static_cast<size_t>(g)];
  if (talkMouth) *talkMouth = e.talkMouth;
  return e.name;
}

// When no rule matches, the result is the caller's own view, so it must not outlive the string
// passed in; replaced names are literals or table entries and last.
std::string_view ResolveEquipped(std::string_view name, const EquippedState& s, bool* talkMouth) {
  if (talkMouth) *talkMouth = false;
  // Overburdened runs.
  if (s.weightClass >= 4) {
    if (name == "runstart") name = "orunstart";
    else if (name == "runend") name = "orunend";
    else if (name == "run") name = "orun";
  }
  // Bare hands.
  if (s.weaponType < 0) {
    if (name == "attack") name = "punch";
    else if (name == "strong") name = "strongpunch";
    else if (name == "fatk" || name == "fstrong") name = "fpunch";
  }
  // Shrine work takes precedence over the weapon: an armed shrine worker keeps the generic attack
  // and block names.
  if (s.shrineWorker) {
    if (name == "idle") name = s.shrineSits ? "sit" : "uidle";
    else if (name == "run") name = "urun";
    else if (name == "runstart") name = "urunstart";
    else if (name == "runend") name = "urunend";
  } else if (s.weaponType >= 0) {
    const int g = GenericIdx(name);
    if (g >= 0) {
      const std::string_view v = WeaponVariant(s.weaponType, s.twoHanded, s.offHandUsed, g, talkMouth);
      if (!v.empty()) name = v;
    }
  }
  if (name == "roll") {
    // "roll" is not a generic name, so it arrives here unchanged. Class 4 and above cannot roll
    // and gets "idle", as does a negative class.
    switch (s.weightClass) {
      case 0: return "lroll";
      case 1: return "roll";
      case 2: return "mroll";
      case 3: return "froll";
      default: return "idle";
    }
  }
  return name;
}

}  // namespace CharAnimNames
