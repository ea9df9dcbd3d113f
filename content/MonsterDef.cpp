/*
 * Decodes one stored monster kind and sorts animation names into stances. Read takes the fields in
 * one fixed order and reports its place to the RecordContext, if there is one. The stance tests
 * then depend on what was read: kinds of TYPE_NPC are matched against the fixed name tables here,
 * other kinds against their own stored animation names.
 */
#include "content/MonsterDef.h"

#include <iterator>

#include "base/FileMgr.h"
#include "content/RecordContext.h"

namespace {

// N is deduced from the table passed in, so tables of different lengths share this exact,
// case-sensitive search.
template <size_t N>
bool OneOf(std::string_view anim, const std::string_view (&names)[N]) {
  for (const std::string_view name : names)
    if (name == anim) return true;
  return false;
}

// Stances of the player's own kind and the NPCs (type 0); the one-letter
// prefixes are the weapon stances.
constexpr std::string_view kIdleNames[] = {
    "fidle",   "frunend",    "idle",     "runend",       "bidle",       "brunend",  "ridle",
    "rrunend", "hidle",      "hrunend",  "didle",        "drunend",     "nidle",    "nrunend",
    "dridle",  "drrunend",   "sidle",    "srunend",      "orunend",     "uidle",    "urunend",
    "sit",     "nobles",     "jest",     "sadledge",     "oldman",      "hunchledge", "captain",
    "boatman", "princess",   "princessmaid", "jesterbrand", "noblesbrand", "ledgebrand"};
constexpr std::string_view kRunStartNames[] = {"runstart",  "frunstart", "brunstart",  "hrunstart",
                                  "drunstart", "nrunstart", "drrunstart", "srunstart",
                                  "urunstart", "rrunstart", "orunstart"};
// Each of these names is also in kIdleNames, so a character ending a run counts as idle too, just
// as runEndAnim does for the other types.
constexpr std::string_view kRunEndNames[] = {"runend",  "frunend", "brunend",  "hrunend", "drunend", "nrunend",
                                "drrunend", "srunend", "urunend", "rrunend", "orunend"};
constexpr std::string_view kRunNames[] = {"run",  "frun", "brun", "hrun", "drun",
                             "nrun", "drrun", "urun", "rrun", "orun"};
// Not the union of the tables above: "sit" is idle but missing here, while "walk" and "blockadv"
// appear only here.
constexpr std::string_view kIdleOrRunningNames[] = {
    "fidle",     "frunstart", "frunend",    "frun",      "idle",       "runstart",  "runend",
    "run",       "landrun",   "walkstart",  "walk",      "walkend",    "walkrun",   "runwalk",
    "blockadv",  "blockret",  "uidle",      "urunstart", "urunend",    "urun",      "bidle",
    "brunstart", "brunend",   "brun",       "ridle",     "rrunstart",  "rrunend",   "rrun",
    "hidle",     "hrunstart", "hrunend",    "hrun",      "didle",      "drunstart", "drunend",
    "drun",      "nidle",     "nrunstart",  "nrunend",   "nrun",       "dridle",    "drrunstart",
    "drrunend",  "drrun",     "orunstart",  "orunend",   "orun",       "dblockadv", "dblockret",
    "nblockadv", "nblockret", "hblockadv",  "hblockret", "rblockadv",  "rblockret", "sidle",
    "srunstart", "srunend"};
constexpr std::string_view kFlyingNames[] = {"fly", "hfly", "dfly", "jump", "hjump", "djump"};

// The counts pin the tables, so adding a name means changing its number too. They also catch a
// forgotten comma, which would silently join two neighbouring literals into one name.
static_assert(std::size(kIdleNames) == 34);
static_assert(std::size(kRunStartNames) == 11);
static_assert(std::size(kRunEndNames) == 11);
static_assert(std::size(kIdleOrRunningNames) == 58);

void ReadTexts(BinaryReader& r, std::array<std::string, 7>& texts) {
  for (std::string& t : texts) t = r.ReadString();
}

}  // namespace

// The stream carries no field tags, so the order of the reads is the format: moving one shifts the
// meaning of everything after it. A field added or removed here also changes kMinMonsterDefBytes
// in MonsterCatalog.cpp, which is the sum of these reads.
void MonsterDef::Read(BinaryReader& r, RecordContext* ctx) {
  // Called before a read, so that an exception from that read finds the right label already set.
  // One label may cover a group, such as "outfit" for six strings.
  auto field = [ctx](const char* f) {
    if (ctx) ctx->Field(f);
  };
  field("name");
  name = r.ReadString();
  // Possible only once the name is read; errors in later fields can then quote it.
  if (ctx) ctx->Name(0, name);
  field("title");
  ReadTexts(r, title);
  field("desc");
  ReadTexts(r, desc);
  field("boxWidth");
  boxWidth = static_cast<float>(r.ReadInt32());
  field("boxHeight");
  boxHeight = static_cast<float>(r.ReadInt32());
  field("phaseThresh");
  phaseThresh = r.ReadSingle();
  field("crazeThresh");
  crazeThresh = r.ReadSingle();
  field("def");
  def = r.ReadString();
  field("texture");
  texture = r.ReadString();
  field("outfit");
  // The list order is the file order, not a free choice; the same holds for the other pointer
  // lists below.
  for (std::string* s : {&helm, &armor, &gloves, &boots, &weapon, &shield}) *s = r.ReadString();
  field("sounds");
  for (std::string* s : {&stepSnd, &jabSnd, &fierceSnd, &hitSnd, &growlSnd, &laughSnd, &dieSnd, &screamSnd}) {
    *s = r.ReadString();
  }
  field("appearance");
  for (int* v : {&hair, &hairColor, &beard, &beardColor, &skinIdx, &skinClass, &eyes}) *v = r.ReadInt32();
  field("statistics");
  for (float* v : {&hp, &attack, &defense, &poise, &stamina, &poiseAttack, &blockReduce, &blockDeflect,
                   &blockDmgReduce, &blockMagReduce, &runSpeed, &fireDef, &litDef, &bladedDef,
                   &poisonDef, &holyDef, &darkDef}) {
    *v = r.ReadSingle();
  }
  field("vesk");
  vesk = r.ReadInt32();
  field("ai");
  ai = r.ReadInt32();
  field("type");
  type = r.ReadInt32();
  field("flags");
  flags = r.ReadInt32();
  field("giant");
  giant = r.ReadBoolean();
  field("hover");
  hover = r.ReadBoolean();
  field("creature");
  creature = r.ReadInt32();
  field("slowBack");
  slowBack = r.ReadBoolean();
  field("bestiary");
  bestiary = r.ReadBoolean();
  field("fadeLayer");
  fadeLayer = r.ReadBoolean();
  field("attack animations");
  attackAnim = r.ReadString();
  strongAnim = r.ReadString();
  specialAnim = r.ReadString();
  field("reach");
  attackReach = r.ReadInt32();
  strongReach = r.ReadInt32();
  specialReach = r.ReadInt32();
  field("stance animations");
  for (std::string* s : {&idleAnim, &runAnim, &runStartAnim, &runEndAnim, &blockAnim, &blockInAnim,
                         &blockOutAnim, &blockAdvAnim, &blockRetAnim, &blockAbsAnim}) {
    *s = r.ReadString();
  }
  field("monsterDrop");
  // Empty slots are stored as well, so all six are read. At the least they take 6 * (4 + 1 + 4) =
  // 54 bytes.
  for (MonsterDrop& d : monsterDrop) {
    d.dropRate = r.ReadSingle();
    d.dropLoot = r.ReadString();
    d.dropCount = r.ReadInt32();
  }
}

// The fallback of 100 is shorter than REACH_CLOSE, so an unknown code gives the shortest range of
// all.
float MonsterDef::GetRange(int reach) {
  switch (reach) {
    case REACH_CLOSE: return 120;
    case REACH_MELEE: return 180;
    case REACH_REACH: return 250;
    case REACH_LUNGE: return 350;
    case REACH_THROWN: return 500;
    case REACH_RANGED: return 900;
    default: return 100;
  }
}

bool MonsterDef::GetIdle(std::string_view anim) const {
  // Needed because a kind's own names may be stored empty: without it, a character with no
  // animation would equal an empty idleAnim and pass as idle.
  if (anim.empty()) return false;
  if (type == TYPE_NPC) return OneOf(anim, kIdleNames);
  return anim == idleAnim || anim == runEndAnim;
}

bool MonsterDef::GetRunStart(std::string_view anim) const {
  if (anim.empty()) return false;
  if (type == TYPE_NPC) return OneOf(anim, kRunStartNames);
  return anim == runStartAnim;
}

bool MonsterDef::GetRunEnd(std::string_view anim) const {
  if (anim.empty()) return false;
  if (type == TYPE_NPC) return OneOf(anim, kRunEndNames);
  return anim == runEndAnim;
}

bool MonsterDef::GetRun(std::string_view anim) const {
  if (anim.empty()) return false;
  if (type == TYPE_NPC) return OneOf(anim, kRunNames);
  return anim == runAnim;
}

// For types other than TYPE_NPC, advancing and retreating behind a block count as moving. The
// three "backup" names are literals because a kind stores no names for them; the TYPE_NPC table
// does not hold them, so there they give false.
bool MonsterDef::GetIdleOrRunning(std::string_view anim) const {
  if (anim.empty()) return false;
  if (type == TYPE_NPC) return OneOf(anim, kIdleOrRunningNames);
  return anim == idleAnim || anim == runAnim || anim == runStartAnim || anim == runEndAnim ||
         anim == blockAdvAnim || anim == blockRetAnim || anim == "backup" ||
         anim == "backupstart" || anim == "backupend";
}

// Static because neither the type nor the stored names matter: the same six names count for every
// kind.
bool MonsterDef::GetIdleFlying(std::string_view anim) {
  if (anim.empty()) return false;
  return OneOf(anim, kFlyingNames);
}
