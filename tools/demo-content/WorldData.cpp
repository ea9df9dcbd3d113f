// The monster catalogue, the skill tree and the breakable props.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/CharDefMgr.h"
#include "content/DialogMgr.h"
#include "content/MonsterCatalog.h"
#include "content/SkillTree.h"
#include "content/SmashCatalog.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoFirearms.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/formats/MonsterWriter.h"
#include "tools/formats/SkillTreeWriter.h"
#include "tools/formats/SmashWriter.h"

namespace demo {
namespace {

// Builds three tables of the demo world in memory, the monster kinds, the skill tree and the
// breakable props, and has each turned into bytes and written. A kind starts from a shared set of
// defaults and is then adjusted for its role, so later assignments win. The order in which kinds
// are added matters, because the story NPCs take their looks from the number of kinds made before
// them. The skill tree is laid out in one pass over the node ids, with a running tail and depth
// for each branch. Names and descriptions are English text behind these language marks.
constexpr const char* kMarks[TOTAL_LANGUAGES] = {"", "[fr] ", "[it] ", "[de] ", "[es] ", "[pt] ", "[ja] "};

// Fills all language slots from one English text; slot 0 has an empty mark and stays plain. The
// array is fixed at seven entries, so TOTAL_LANGUAGES must not grow past that without changing
// this type.
void SetTexts(std::array<std::string, 7>& texts, const std::string& english) {
  for (int l = 0; l < TOTAL_LANGUAGES; ++l) texts[static_cast<size_t>(l)] = kMarks[l] + english;
}

// Makes a display title from a kind's name: "dark_gatekeeper" becomes "Dark gatekeeper". Words
// after the first keep their small letter.
std::string Title(std::string name) {
  for (char& c : name)
    if (c == '_') c = ' ';
  // Plain letter arithmetic: 'd' is 100, less 97, plus 65, gives 68, which is 'D'. It holds for a
  // small ASCII letter, so kind names must begin with one.
  if (!name.empty()) name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

// The common starting point: a human-sized melee fighter with modest values. It leaves type, ai
// and flags alone, so the caller must set what the kind needs, and anything set before this call's
// result is assigned would be lost.
MonsterDef BaseKind(const std::string& name, const std::string& def, const std::string& texture) {
  MonsterDef k;
  k.name = name;
  SetTexts(k.title, Title(name));
  SetTexts(k.desc, KindDescription(name));
  // The size of a figure at scale 1. MakeKinds multiplies the same 60 and 130 by a look's size, so
  // the numbers there should change along with these.
  k.boxWidth = 60;
  k.boxHeight = 130;
  k.phaseThresh = 50;
  k.crazeThresh = 25;
  k.def = def;
  k.texture = texture;
  k.hp = 60;
  k.attack = 15;
  k.defense = 5;
  k.poise = 20;
  k.stamina = 100;
  k.poiseAttack = 10;
  k.blockReduce = 0.5f;
  k.blockDeflect = 0.5f;
  k.blockDmgReduce = 0.8f;
  k.blockMagReduce = 0.5f;
  k.runSpeed = 260;
  k.vesk = 20;
  k.creature = MonsterDef::CREATURE_HUMAN;
  k.attackReach = MonsterDef::REACH_MELEE;
  k.strongReach = MonsterDef::REACH_LUNGE;
  k.specialReach = MonsterDef::REACH_CLOSE;
  return k;
}

// The title of the arena's boss, a knight, in the seven languages.
const std::array<std::string, 7> kArenaBossTitle = {
    "Ser Halloran of the Drowned Oath",     "Messire Halloran du Serment Noyé",
    "Ser Halloran del Giuramento Annegato", "Ser Halloran vom Ertrunkenen Eid",
    "Ser Halloran del Juramento Ahogado",   "Sor Halloran do Juramento Afogado",
    "[ja] Ser Halloran of the Drowned Oath"};

// The 22 story NPCs (the NPC registry's kinds), friendly and drawn as the
// hero's body; "oldman" has the demo dialog.
constexpr const char* kStoryNpcs[] = {
    "masterless", "nomad", "wisewoman", "jester", "despondent", "oldman", "oldgreg", "memories",
    "zenfern", "choppy", "shellshop", "catmerch", "scarecrow", "shipcaptain", "boatman",
    "rightboatman", "domefriend", "swampfriend", "treelady", "dark_gatekeeper", "princess",
    "princess_maid",
};

// A friendly NPC in the cleric's vestment, a robe.
MonsterDef RobedNpc(const char* name) {
  // Uses the "skin" definition and sheet, as the hero does, with 200 hp instead of the default 60.
  // The shrine workers start from this too and then replace the outfit with their own.
  MonsterDef k = BaseKind(name, "skin", "skin");
  k.type = MonsterDef::TYPE_NPC;
  k.flags = MonsterDef::FLAGS_FRIENDLY;
  k.hp = 200;
  k.armor = "cleric_armor";
  k.boots = "cleric_boots";
  return k;
}

// Two kinds that show character looks in the world: the hangman, which
// wakes when the hero comes near and drifts after it with its rope swinging
// below it, and a friendly pilgrim in the cleric's robe.
void AddLooksKinds(std::vector<MonsterDef>& kinds) {
  // The kind's name differs from its definition: "hanged_drifter" is what it is called, "hangman"
  // what it is drawn from.
  MonsterDef rope = BaseKind("hanged_drifter", "hangman", "hangman");
  rope.type = MonsterDef::TYPE_MONSTER;
  rope.ai = MonsterDef::AI_HANGMAN;
  rope.hover = true;
  rope.hp = 200;
  kinds.push_back(rope);
  MonsterDef pilgrim = RobedNpc("pilgrim");
  pilgrim.hair = 3;
  pilgrim.skinIdx = 4;
  kinds.push_back(pilgrim);
}

// Builds the whole catalogue in a fixed order: hero, soldier, one kind per remaining definition,
// shrine workers, story NPCs, then the kinds of the helper functions. Names must stay unique
// across all of these groups.
std::vector<MonsterDef> MakeKinds() {
  std::vector<MonsterDef> kinds;

  MonsterDef hero = BaseKind("hero", "skin", "skin");
  hero.type = MonsterDef::TYPE_NPC;
  hero.hp = 100;
  hero.attack = 20;
  hero.runSpeed = 500;
  hero.stepSnd = "footstep";
  hero.jabSnd = "herojab";
  hero.fierceSnd = "herofierce";
  hero.hitSnd = "herohit";
  hero.dieSnd = "herodie";
  // Ten less than the default height, so the hero's box is 60 by 120.
  hero.boxHeight = 120;
  kinds.push_back(hero);

  MonsterDef soldier = BaseKind("soldier", "soldier", "soldier");
  soldier.type = MonsterDef::TYPE_MONSTER;
  soldier.ai = MonsterDef::AI_SOLDIER;
  soldier.bestiary = true;
  soldier.stepSnd = "footstep";
  soldier.jabSnd = "soldierjab";
  soldier.fierceSnd = "soldierfierce";
  soldier.hitSnd = "soldierhit";
  soldier.growlSnd = "soldiergrowl";
  soldier.laughSnd = "soldierlaugh";
  soldier.dieSnd = "soldierdie";
  soldier.screamSnd = "soldierscream";
  soldier.hp = 80;
  soldier.attack = 18;
  soldier.vesk = 60;
  soldier.monsterDrop[0] = {0.25f, "vesk1", 1};
  soldier.monsterDrop[1] = {0.1f, "potion_red", 1};
  soldier.monsterDrop[2] = {0.05f, "white_shard", 1};
  kinds.push_back(soldier);

  // One kind for every other definition, named as the definition, except
  // where a story NPC has that name: names are unique.
  for (const CharLook& look : CharLooks()) {
    // Both definitions already have hand-made kinds above. Without this skip a second kind called
    // "soldier" would be added.
    if (look.def == "skin" || look.def == "soldier") continue;
    // The list holds C strings and look.def is a std::string, so find compares the contents, not
    // the addresses.
    const bool npcName = std::find(std::begin(kStoryNpcs), std::end(kStoryNpcs), look.def) != std::end(kStoryNpcs);
    // The suffix changes the name alone. A definition called "scarecrow" would give the kind
    // "scarecrow_foe", still drawn from "scarecrow", and leave the plain name to the NPC.
    MonsterDef k = BaseKind(npcName ? look.def + "_foe" : look.def, look.def, look.sheet);
    k.type = MonsterDef::TYPE_MONSTER;
    k.ai = MonsterDef::AI_SOLDIER;
    k.stepSnd = look.size > 1.1f ? "giantstep" : "footstep";
    k.growlSnd = "monstergrowl";
    k.hitSnd = "monsterhit";
    k.dieSnd = "monsterdie";
    // The box grows with the size and hp with its square. At size 1.5 the box is 90 by 195 and hp
    // is 50 * 2.25 = 112.5, rounded to 113. At size 1 hp is 50, below the default of 60.
    k.boxWidth = std::round(60 * look.size);
    k.boxHeight = std::round(130 * look.size);
    k.hp = std::round(50 * look.size * look.size);
    k.monsterDrop[0] = {0.2f, "vesk1", 1};
    const std::string& d = look.def;
    // The first matching branch is the one taken. A definition that matches none stays what was
    // set above: a human monster with the soldier's behaviour.
    if (d == "chest" || d == "sack") {
      k.type = MonsterDef::TYPE_CHEST;
      k.ai = MonsterDef::AI_NONE;
      if (d == "sack") k.flags = MonsterDef::FLAGS_SACK;
      // Replaces the 0.2 entry that every kind in this loop was given a few lines earlier.
      k.monsterDrop[0] = {1.0f, "vesk2", 1};
    } else if (d == "switch" || d == "obelisk") {
      k.type = MonsterDef::TYPE_SWITCH;
      k.ai = MonsterDef::AI_NONE;
      if (d == "obelisk") k.flags = MonsterDef::FLAGS_OBELISK;
    } else if (d == "tripwire" || d == "stonetrip") {
      k.type = MonsterDef::TYPE_TRIPWIRE;
      k.ai = MonsterDef::AI_NONE;
    } else if (d == "xbowtrap" || d == "ropetrap" || d == "raketrap" || d == "flamejet" || d == "littrap" ||
               d == "bouldertrap" || d == "poisonrock") {
      k.type = MonsterDef::TYPE_TRAP;
      k.ai = MonsterDef::AI_NONE;
    } else if (d == "bat") {
      k.ai = MonsterDef::AI_BAT;
    } else if (d == "veskbat") {
      k.ai = MonsterDef::AI_VESK_BAT;
    } else if (d == "sorceror" || d == "guardmage") {
      // The mage: bolts from above, a nova of lightning and a fire storm;
      // the sorcerer: homing bolts, rune pillars and ground blades.
      k.ai = MonsterDef::AI_SORCEROR;
      k.attackReach = MonsterDef::REACH_THROWN;
      k.strongReach = MonsterDef::REACH_LUNGE;
      k.specialAnim = "storm";
    } else if (d == "crow") {
      k.ai = MonsterDef::AI_CROW;
    } else if (d == "blob") {
      k.ai = MonsterDef::AI_BLOB;
      k.creature = MonsterDef::CREATURE_BLOB;
    } else if (d == "golem" || d == "clay") {
      // This branch and the next two change the creature alone, so these kinds still behave as
      // soldiers.
      k.creature = MonsterDef::CREATURE_STONE;
    } else if (d == "zombie" || d == "zombow" || d == "mummy") {
      k.creature = MonsterDef::CREATURE_ZOMBIE;
    } else if (d == "ghost" || d == "wraith" || d == "ruinghost") {
      k.creature = MonsterDef::CREATURE_GHOST;
    }
    // Comes after the chain, so the chain cannot overwrite what is set here, and before the
    // bestiary flag, which is derived from the final type.
    SetFirearmKind(k);
    // The arena's boss has a name of its own (its introduction card shows it).
    if (d == "knight") k.title = kArenaBossTitle;
    // Chests, switches, tripwires and traps are no beasts.
    k.bestiary = k.type == MonsterDef::TYPE_MONSTER;
    kinds.push_back(k);
  }

  // The shrine workers (a shrine hires them by these names), each dressed
  // for the work, and the story NPCs.
  struct WorkerLook {
    // The table rows below are filled in by position: names first, then the numbers. The
    // merchant's 6, 3, 3, 3, 5 are hair 6, hair colour 3, beard 3, beard colour 3 and skin 5, so a
    // new field must be added to the rows in the same place.
    const char *name, *helm, *armor, *gloves, *boots;
    int hair, hairColor, beard, beardColor, skin;
  };
  static constexpr WorkerLook kWorkers[] = {
      // The priests keep the cleric's robe: the creed's one grey-bearded and
      // bald, the dark one gloved in black.
      {"priest", "", "cleric_armor", "", "cleric_boots", 0, 0, 1, 8, 2},
      {"priest_dark", "", "cleric_armor", "shroud_gloves", "cleric_boots", 0, 0, 0, 0, 9},
      {"merchant", "", "tunic_armor", "rags_gloves", "tunic_boots", 6, 3, 3, 3, 5},
      {"smith", "", "chef_armor", "stag_gloves", "stag_boots", 12, 1, 4, 1, 7},
      {"mage", "", "mage_armor", "mage_gloves", "mage_boots", 20, 9, 2, 9, 1},
      {"chemist", "thief_helm", "thief_armor", "thief_gloves", "thief_boots", 0, 0, 0, 0, 3},
      // The guide: a hunter's cap and coat for the roads, a red beard.
      {"guide", "hunter_helm", "hunter_armor", "hunter_gloves", "hunter_boots", 1, 5, 5, 5, 6},
      {"leader", "paladin_helm", "paladin_armor", "paladin_gloves", "paladin_boots", 0, 0, 1, 2, 4},
      {"sellsword", "nameless_helm", "nameless_armor", "nameless_gloves", "stag_boots", 0, 0, 2, 0, 8},
  };
  for (const WorkerLook& w : kWorkers) {
    MonsterDef k = RobedNpc(w.name);
    // A shrine's people defend it when it is desecrated: they fight as
    // soldiers do, with their fists.
    k.ai = MonsterDef::AI_SOLDIER;
    // All four outfit fields are overwritten, so nothing of the robe from RobedNpc remains unless
    // the row names it again, as the priests' rows do.
    k.helm = w.helm;
    k.armor = w.armor;
    k.gloves = w.gloves;
    k.boots = w.boots;
    k.hair = w.hair;
    k.hairColor = w.hairColor;
    k.beard = w.beard;
    k.beardColor = w.beardColor;
    k.skinIdx = w.skin;
    kinds.push_back(k);
  }
  for (const char* npc : kStoryNpcs) {
    MonsterDef k = BaseKind(npc, "skin", "skin");
    k.type = MonsterDef::TYPE_NPC;
    k.flags = MonsterDef::FLAGS_FRIENDLY;
    k.hp = 200;
    // The looks come from the number of kinds so far, which rises by one per NPC, so neighbours
    // differ. With 45 kinds, hair is 1 + 5 = 6, hair colour 5 and skin 9. The ranges are 1 to 20,
    // 0 to 9 and 0 to 11. Adding a kind earlier in this function shifts the looks of all story
    // NPCs.
    k.hair = 1 + static_cast<int>(kinds.size() % 20);
    k.hairColor = static_cast<int>(kinds.size() % 10);
    k.skinIdx = static_cast<int>(kinds.size() % 12);
    k.armor = "tunic_armor";
    k.boots = "tunic_boots";
    kinds.push_back(k);
  }
  // Added after the story NPCs, so these kinds don't affect the count that the NPCs' looks are
  // taken from.
  AddLooksKinds(kinds);
  AddCasterKinds(kinds);
  AddShrineKinds(kinds);
  AddMessageKinds(kinds);
  return kinds;
}

// What a node of each kind says: its title (a class node adds its level),
// what the skill is (white) and what taking it does (green; "[v]" is the
// node's value).
struct SkillText {
  // The entries below give their strings in this order. MakeNodes puts base into a node's baseDesc
  // and desc into its desc.
  std::string title, base, desc;
};
// Returns a reference into static data, both for a found text and for the fallback, so it stays
// valid after the call and nothing is copied.
const SkillText& SkillTextOf(int type) {
  using S = SkillNode;
  static const std::map<int, SkillText> texts = {
      {S::TYPE_SWORD_CLASS,
       {"Swordsmanship", "The craft of the sword, straight or curved, one hand or two.",
        "Lets you wield swords that ask for skill [v]."}},
      {S::TYPE_MACE_CLASS,
       {"Maces", "The craft of maces, hammers and other crushing weapons.",
        "Lets you wield maces that ask for skill [v]."}},
      {S::TYPE_DAGGER_CLASS,
       {"Daggers", "The craft of short blades, quick and close.", "Lets you wield daggers that ask for skill [v]."}},
      {S::TYPE_SHIELD_CLASS,
       {"Shields", "The craft of bearing a shield and blocking with it.",
        "Lets you carry shields that ask for skill [v]."}},
      {S::TYPE_GREATHAMMER_CLASS,
       {"Great Hammers", "The craft of hammers too heavy for one hand.",
        "Lets you wield great hammers that ask for skill [v]."}},
      {S::TYPE_WHIP_CLASS,
       {"Whips", "The craft of the whip, striking from a distance.", "Lets you wield whips that ask for skill [v]."}},
      {S::TYPE_STAFF_CLASS,
       {"Staves", "The craft of the staff, a weapon and a focus for prayers.",
        "Lets you wield staves that ask for skill [v]."}},
      {S::TYPE_BOW_CLASS, {"Archery", "The craft of the bow.", "Lets you draw bows that ask for skill [v]."}},
      {S::TYPE_CROSSBOW_CLASS,
       {"Crossbows", "The craft of the crossbow and its bolts.", "Lets you shoot crossbows that ask for skill [v]."}},
      {S::TYPE_POLEAXE_CLASS,
       {"Polearms", "The craft of spears, halberds and other long weapons.",
        "Lets you wield polearms that ask for skill [v]."}},
      {S::TYPE_ARMOR_CLASS,
       {"Heavy Armour", "The habit of fighting in mail and plate.", "Lets you wear armour that asks for skill [v]."}},
      {S::TYPE_LIGHT_ARMOR_CLASS,
       {"Light Armour", "The habit of fighting in leather and cloth.",
        "Lets you wear light armour that asks for skill [v]."}},
      {S::TYPE_PRAYER_CLASS,
       {"Prayer", "The words and faith of the creeds' incantations.",
        "Lets you chant prayers that ask for skill [v]."}},
      {S::TYPE_MAGIC_CLASS,
       {"Sorcery", "The study of fire, lightning and the other elements.",
        "Lets you cast spells that ask for skill [v]."}},
      {S::TYPE_WAND_CLASS,
       {"Wands", "The craft of casting through a wand.", "Lets you wield wands that ask for skill [v]."}},
      {S::TYPE_STR, {"Strength", "Strength: the force behind weapons that draw on it.", "Raises strength by [v]."}},
      {S::TYPE_END, {"Endurance", "Endurance: the weight of gear you can carry.", "Raises endurance by [v]."}},
      {S::TYPE_DEX,
       {"Dexterity", "Dexterity: the force behind quick weapons that draw on it.", "Raises dexterity by [v]."}},
      {S::TYPE_WILL, {"Will", "Will: stamina, and the luck of finding things.", "Raises will by [v]."}},
      {S::TYPE_MAG, {"Magic", "Magic: magic points, and the strength of spells.", "Raises magic by [v]."}},
      {S::TYPE_WIS, {"Wisdom", "Wisdom: magic points, and the strength of prayers.", "Raises wisdom by [v]."}},
      {S::TYPE_HEALTH_POT,
       {"Healing Draughts", "Skill with the healing draughts a shrine gives at every rest.",
        "Each rest at a shrine gives [v] more healing draught."}},
      {S::TYPE_MANA_POT,
       {"Mana Draughts", "Skill with the mana draughts a shrine gives at every rest.",
        "Each rest at a shrine gives [v] more mana draught."}},
  };
  // Used for a type without an entry above, so such a node still gets readable texts instead of an
  // error.
  static const SkillText none{"Skill", "A skill of the tree.", "Raises this skill by [v]."};
  auto it = texts.find(type);
  return it == texts.end() ? none : it->second;
}

// The tree: node 16 (armour, the node a class-less player may take) at the
// centre, eight branches of 33 nodes around it; nodes up to 262 exist
// because the starting classes name them.
std::vector<SkillNode> MakeNodes(std::vector<SkillImg>& imgs) {
  // One centre node plus 8 branches of 33, which is 265, with ids from 0 to 264.
  constexpr int kNodes = 265;
  constexpr int kKnightShieldNode = 50;
  constexpr int kBranches = 8;
  // Each branch repeats its three types outward: depth 0 takes the first, 1 the second, 2 the
  // third, and depth 3 the first again.
  const int branchTypes[kBranches][3] = {
      {SkillNode::TYPE_SWORD_CLASS, SkillNode::TYPE_STR, SkillNode::TYPE_SHIELD_CLASS},
      {SkillNode::TYPE_MACE_CLASS, SkillNode::TYPE_END, SkillNode::TYPE_GREATHAMMER_CLASS},
      {SkillNode::TYPE_DAGGER_CLASS, SkillNode::TYPE_DEX, SkillNode::TYPE_WHIP_CLASS},
      {SkillNode::TYPE_BOW_CLASS, SkillNode::TYPE_DEX, SkillNode::TYPE_CROSSBOW_CLASS},
      {SkillNode::TYPE_MAGIC_CLASS, SkillNode::TYPE_MAG, SkillNode::TYPE_WAND_CLASS},
      {SkillNode::TYPE_PRAYER_CLASS, SkillNode::TYPE_WIS, SkillNode::TYPE_STAFF_CLASS},
      {SkillNode::TYPE_POLEAXE_CLASS, SkillNode::TYPE_WILL, SkillNode::TYPE_LIGHT_ARMOR_CLASS},
      {SkillNode::TYPE_HEALTH_POT, SkillNode::TYPE_MANA_POT, SkillNode::TYPE_ARMOR_CLASS},
  };
  std::vector<SkillNode> nodes(kNodes);
  // The outermost node of each branch so far. All begin at the centre, so the first node of every
  // branch gets the centre as its parent.
  std::vector<int> lastInBranch(kBranches, SkillTree::START_NODE);
  std::vector<int> depthInBranch(kBranches, 0);
  // Counts the nodes other than the centre. Using i instead would leave a gap in one branch where
  // the centre was skipped. With the centre at 16, node 17 has ordinal 16 and so lands in branch 0
  // at depth 2.
  int ordinal = 0;
  for (int i = 0; i < kNodes; ++i) {
    SkillNode& n = nodes[static_cast<size_t>(i)];
    n.ID = i;
    if (i == SkillTree::START_NODE) {
      n.name = "armor_1";
      n.type = SkillNode::TYPE_ARMOR_CLASS;
      n.value = 1;
      n.cost = 1;
      n.loc = Vector2(0, 0);
    } else {
      const int b = ordinal % kBranches;
      // Takes the depth before raising it, so a branch's first node has depth 0.
      const int d = depthInBranch[static_cast<size_t>(b)]++;
      ++ordinal;
      // The knight starts with nodes 0 (sword) and kKnightShieldNode: the
      // latter teaches the shield, so the class can use its own outfit.
      const int type = i == kKnightShieldNode ? SkillNode::TYPE_SHIELD_CLASS : branchTypes[b][d % 3];
      n.type = type;
      const bool isClass = SkillNode::IsClassType(type);
      // The level rises by one with each round of three: depth 0 gives 1, depth 3 gives 2, depth 6
      // gives 3. Node 50 has ordinal 49, so it sits in branch 1 at depth 6 and is a shield node of
      // level 3.
      n.value = isClass ? d / 3 + 1 : 1;
      // The condition is isClass and d % 6 == 5 together, so class nodes at depths 5, 11, 17 and
      // so on cost 2 and all others 1.
      n.cost = isClass && d % 6 == 5 ? 2 : 1;
      n.name = "node_" + std::to_string(i);
      // Must be read before lastInBranch is updated below, or the node would become its own
      // parent.
      n.parent[0] = lastInBranch[static_cast<size_t>(b)];
      // Every fourth node also links to the neighbouring branch.
      if (d % 4 == 3 && i > 0) n.parent[1] = i - 1 == SkillTree::START_NODE ? i - 2 : i - 1;
      lastInBranch[static_cast<size_t>(b)] = i;
      // Branches stand 45 degrees apart. The 0.12 radians to either side, by odd or even depth,
      // make a branch zigzag instead of running straight.
      const float angle = b * 6.2831853f / kBranches + (d % 2 ? 0.12f : -0.12f);
      // Steps of 260 outward, from 260 at depth 0 to 8580 at depth 32, which leaves the centre to
      // the start node.
      const float radius = 260.0f * static_cast<float>(d + 1);
      n.loc = Vector2(std::cos(angle) * radius, std::sin(angle) * radius);
    }
    n.img = n.type;
    // Worked out from type and cost, so both have to be set by now. This part runs for the centre
    // node as well.
    n.max = SkillNode::GetMax(n.type, n.cost);
    const SkillText& text = SkillTextOf(n.type);
    // A class node at level 2 reads "Swordsmanship 2", while other nodes show the bare title. The
    // "[v]" in the descriptions is stored as it stands and not filled in here.
    SetTexts(n.title, SkillNode::IsClassType(n.type) ? text.title + " " + std::to_string(n.value) : text.title);
    SetTexts(n.desc, text.desc);
    SetTexts(n.baseDesc, text.base);
    n.titleStr = n.title[0];
  }
  for (int k = 0; k < 24; ++k) {
    SkillImg img;
    // Gives 19 to 31. As 7 and 13 share no factor, 13 ornaments in a row are all different: 19,
    // 26, 20 and so on.
    img.img = 19 + (k * 7) % 13;  // the ornaments, not the logo's letters
    // Angle and distance grow together, so the ornaments form a spiral from radius 400 out to
    // 3850, each turned by its own angle.
    const float a = k * 0.7f;
    img.loc = Vector2(std::cos(a) * (400.0f + 150.0f * k), std::sin(a) * (400.0f + 150.0f * k));
    img.rotation = a;
    img.scale = Vector2(1.5f + (k % 3) * 0.5f, 1.5f + (k % 3) * 0.5f);
    imgs.push_back(img);
  }
  return nodes;
}

SmashCatalog MakeSmash() {
  SmashCatalog c;
  // firstBit is the first of four consecutive fragment images. Crate and barrel share 0 to 3, pot
  // and urn 4 to 7.
  struct Kind {
    const char* name;
    int sound;
    float w, h;
    int firstBit;
    bool candle;
  };
  const Kind kinds[] = {
      {"crate", SmashSpawn::TYPE_WOOD_SND, 80, 80, 0, false},
      {"barrel", SmashSpawn::TYPE_WOOD_SND, 70, 90, 0, false},
      {"pot", SmashSpawn::TYPE_POTTERY_SND, 50, 60, 4, false},
      {"urn", SmashSpawn::TYPE_POTTERY_SND, 50, 80, 4, false},
      {"candlestand", SmashSpawn::TYPE_METAL_SND, 30, 110, 8, true},
      {"rockpile", SmashSpawn::TYPE_STONE_SND, 90, 50, 12, false},
  };
  int image = 0;
  for (const Kind& k : kinds) {
    SmashDef d;
    d.name = k.name;
    // The image number is the row's position, from 0 for the crate to 5 for the rockpile, so
    // reordering the rows changes which picture a prop gets.
    d.image = image++;
    // Half extents: the prop's hit rectangle spans twice its size.
    d.size = Vector2(k.w / 2, k.h / 2);
    std::vector<SmashSpawn> spawns;
    // Four fragment images with a count of 2 each make eight pieces. They start around the middle
    // of the prop's height, 40 above its base for the crate, and are thrown upward, as negative y
    // points up.
    for (int b = 0; b < 4; ++b) {
      SmashSpawn s;
      s.loc = Vector2(0, -k.h / 2);
      s.locRange = Vector2(k.w / 2, k.h / 2);
      s.traj = Vector2(0, -300);
      s.trajRange = Vector2(300, 200);
      s.type = SmashSpawn::TYPE_SMASHBIT;
      s.idx = k.firstBit + b;
      s.count = 2;
      s.rotation = b * 0.7f;
      spawns.push_back(s);
    }
    SmashSpawn dust;
    dust.loc = Vector2(0, -k.h / 2);
    dust.locRange = Vector2(k.w / 2, k.h / 3);
    dust.traj = Vector2(0, -50);
    dust.trajRange = Vector2(50, 50);
    dust.type = SmashSpawn::TYPE_DUST;
    dust.count = 4;
    dust.rotation = 0.75f;  // the dust's size
    spawns.push_back(dust);
    // Copied once the dust is complete, so the smoke shares its place and movement; type, count
    // and size are then replaced.
    SmashSpawn smoke = dust;
    smoke.type = SmashSpawn::TYPE_SMOKE;
    smoke.count = 2;
    smoke.rotation = 0.5f;  // the smoke's size
    spawns.push_back(smoke);
    if (k.candle) {
      SmashSpawn candle;
      candle.loc = Vector2(0, -k.h);
      candle.type = SmashSpawn::TYPE_CANDLE;
      spawns.push_back(candle);
    }
    SmashSpawn sound;
    sound.type = k.sound;
    spawns.push_back(sound);
    // Seven spawns for most props, eight for the candlestand with its candle. The total has to
    // match the entries copied below, and an added spawn must still fit into d.spawn.
    d.totalSpawns = static_cast<int>(spawns.size());
    for (size_t i = 0; i < spawns.size(); ++i) d.spawn[i] = spawns[i];
    c.smash.push_back(d);
  }
  // Comes after the loop, so the six props keep the first places in the list.
  AddReplayMarkers(c.smash);
  return c;
}

}  // namespace

void BuildWorldData(Output& out) {
  out.WriteBytes(MonsterCatalog::PATH, MonsterWriter::ToBytes(MakeKinds()));
  // MakeNodes fills this list as well as returning the nodes, so it runs in a statement of its
  // own. Calling it inside the write call would leave open whether imgs is filled before it is
  // read.
  std::vector<SkillImg> imgs;
  const std::vector<SkillNode> nodes = MakeNodes(imgs);
  out.WriteBytes(SkillTree::PATH, SkillTreeWriter::ToBytes(nodes, imgs));
  out.WriteBytes("smash/data/master.zsx", SmashWriter::ToBytes(MakeSmash()));
}

}  // namespace demo
