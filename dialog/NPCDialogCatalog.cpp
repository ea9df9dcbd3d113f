/*
 * Runs conversations with NPCs by walking the nodes of a loaded dialog, and opens the shops and
 * services that some nodes lead to. Activate places the two characters and picks an opening node,
 * DoDialog enters a node and shows its text, question or store, and FinishDialog gives the node's
 * gifts and moves on. The place in the conversation lives in the player's talk box as dialogCatIdx
 * and dialogCatNodeIdx, which FinishDialog, QuestionSelect and DoStore read or replace. DoStore
 * overwrites the node index with the node to return to. Story flags are read from and written to
 * the main player, even when the co-op player is talking.
 */
#include "dialog/NPCDialogCatalog.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Locale.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/DialogMgr.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/MonsterDef.h"
#include "dialog/ConversationLevels.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/ServiceLevels.h"
#include "hud/HUD.h"
#include "map/Map.h"
#include "map/MapEntityMgr.h"
#include "map/MapMgr.h"
#include "map/NPCMgr.h"
#include "map/PickupMgr.h"
#include "map/Platform.h"
#include "player/Creeds.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"

namespace {

// Null for an index outside the pool and for a slot not in use, so callers can pass -1 and test
// only the pointer.
Character* PoolChar(int idx) {
  if (idx < 0 || idx >= CharMgr::MAX_CHARS) return nullptr;
  Character& c = CharMgr::State().character[idx];
  return c.exists ? &c : nullptr;
}

// The index test comes first so that a player whose ID is -1 does not match while there is no
// co-op player.
bool IsCoopPlayer(const Player* p) {
  return p && GameState::Program().coopPlayerIdx > -1 && p->ID == GameState::Program().coopPlayerIdx;
}

// The shrine the character stands in, -1 none.
int ShrineIn(const Character* c) { return MapMgr::Shrines().GetIvrenholdIn(c); }

// Null for -1, for an index past the end and for an empty slot, so the result of ShrineIn can be
// passed straight in.
const Ivrenhold* Shrine(int idx) {
  if (idx < 0 || idx >= IvrenholdMgr::MAX_IVRENHOLDS) return nullptr;
  const auto& s = MapMgr::Shrines().ivrenholds[static_cast<size_t>(idx)];
  return s ? &*s : nullptr;
}

// A creed number out of range reads as level 0, the same as a creed the player has not joined.
int CreedLevelOf(const Player& p, int creed) {
  return creed >= 0 && creed < Player::TOTAL_CREEDS ? p.creedLevel[static_cast<size_t>(creed)] : 0;
}

// The index of the last node with this name (several may share it), -1.
int LastNodeIdx(const NPCDialog& d, std::string_view name) {
  for (int i = static_cast<int>(d.nodeList.size()) - 1; i >= 0; --i)
    if (d.nodeList[static_cast<size_t>(i)].name == name) return i;
  return -1;
}

const DialogNode* Node(const NPCDialog* d, int idx) {
  if (!d || idx < 0 || idx >= static_cast<int>(d->nodeList.size())) return nullptr;
  return &d->nodeList[static_cast<size_t>(idx)];
}

// The node's text in the current language, else none.
const TextSeries* NodeText(const DialogNode& n) {
  // A text entry that exists but has no lines counts as no text; DoDialog then goes on to the
  // node's options or store.
  const int lang = std::clamp(Locale::State().language, 0, TOTAL_LANGUAGES - 1);
  const auto& t = n.text[static_cast<size_t>(lang)];
  return t && !t->lines.empty() ? &*t : nullptr;
}

}  // namespace

const NPCDialog* NPCDialogCatalog::GetDialog(int dialogIdx) {
  const DialogMgr* d = Loaded::State().dialog;
  if (!d || dialogIdx < 0 || dialogIdx >= static_cast<int>(d->dialogList.size())) return nullptr;
  return &d->dialogList[static_cast<size_t>(dialogIdx)];
}

// Starts from "talk", or from node 0 if there is none, and lets each more specific name replace
// the choice only if the dialog has such a node. The last match wins, so the co-op names override
// the creed ones. The result is -1 only for a dialog without nodes.
int NPCDialogCatalog::GetOpeningNode(const NPCDialog& d, const Player& p, int shrine) {
  int node = d.GetNodeIdx("talk");
  if (node < 0 && !d.nodeList.empty()) node = 0;
  auto use = [&](std::string_view name) {
    const int n = LastNodeIdx(d, name);
    if (n > -1) node = n;
  };
  if (const Ivrenhold* s = Shrine(shrine)) {
    const int level = CreedLevelOf(p, s->creed);
    // A level of -1 passes both tests: "strange_talk" is chosen first, then "apostate_talk"
    // replaces it. A dialog without "apostate_talk" keeps "strange_talk".
    if (level <= 0) use("strange_talk");
    if (level <= -1) use("apostate_talk");
  }
  if (IsCoopPlayer(&p))
    use("coop2talk");
  else if (PlayerMgr::HasCoopPlayer() && p.ID == GameState::Program().mainPlayerIdx)
    use("cooptalk");
  return node;
}

void NPCDialogCatalog::Activate(Player* p, int npcIdx) {
  if (!p) return;
  Character* c = CharMgr::GetPlayerCharacter(p);
  Character* npc = PoolChar(npcIdx);
  if (c) {
    // The player is stopped and the held movement keys are dropped, so that no earlier run or walk
    // carries on into the talk.
    c->traj.X = 0;
    c->keys.keyLeftRun = c->keys.keyRightRun = c->keys.keyLeftWalk = c->keys.keyRightWalk = false;
  }
  if (c && npc) {
    const int style = npc->npcStyle;
    // These styles keep the facing they have; other NPCs turn towards the player.
    if (style != NPCMgr::STYLE_JESTER && style != NPCMgr::STYLE_LEDGE && style != NPCMgr::STYLE_HUNCH_LEDGE)
      npc->face = npc->loc.X > c->loc.X ? Character::FACE_LEFT : Character::FACE_RIGHT;
    // The player is kept on the side they came from, 100 units away. With the NPC at 1000 and the
    // player at 960, side is -1 and x becomes 900; if the map is solid there, 30 units off the
    // player's Y, x becomes 940 instead. At equal X the player goes to the right, which is also
    // where the NPC was turned.
    const float side = c->loc.X < npc->loc.X ? -1.0f : 1.0f;
    if (std::fabs(c->loc.X - npc->loc.X) < 100) {
      float x = npc->loc.X + side * 100;
      if (CharCols::GetCol(Vector2(x, c->loc.Y - 30)) == Map::COL_FULL) x = npc->loc.X + side * 60;
      c->loc.X = x;
    }
    c->update.CheckDropTorch(p);
    c->anim.SetAnimation("talkidle");
  }
  const DialogMgr* dm = Loaded::State().dialog;
  const int dialogIdx = dm && npc ? dm->GetNPCDialogIdx(*npc) : -1;
  const NPCDialog* d = GetDialog(dialogIdx);
  if (!d) return;
  DoDialog(dialogIdx, GetOpeningNode(*d, *p, ShrineIn(npc ? npc : c)), p, npcIdx);
}

// Follows precheck jumps from nodeIdx until a node has none that applies, and returns that node.
// Within a node the first precheck wins whose flag the main player has and whose target exists; a
// set flag with an unknown target is passed over and the next one is tried.
int NPCDialogCatalog::ResolvePrechecks(const NPCDialog& d, int nodeIdx) {
  // The start node counts as seen, so a node that jumps to itself is caught on the first round.
  std::set<int> seen{nodeIdx};
  for (int jumps = 0; jumps < MAX_PRECHECK_JUMPS; ++jumps) {
    const DialogNode* n = Node(&d, nodeIdx);
    if (!n) return nodeIdx;
    int next = -1;
    for (int i = 0; i < DialogNode::TOTAL_PRECHECKS; ++i) {
      const std::string& flag = n->precheckFlagStr[static_cast<size_t>(i)];
      if (flag.empty() || !PlayerMgr::GetMainPlayerFlag(flag)) continue;
      const int target = d.GetNodeIdx(n->precheckFlagGoto[static_cast<size_t>(i)]);
      if (target > -1) {
        next = target;
        break;
      }
    }
    if (next < 0) return nodeIdx;
    // With jumps 2 to 5 to 2, the set holds 2 and 5 when 2 comes up again; the insert fails and
    // node 2 is shown instead of going round further.
    if (!seen.insert(next).second) {
      GameConsole::WriteLine("Dialog " + d.name + ": precheck jumps loop at node " + d.nodeList[size_t(next)].name);
      return next;
    }
    nodeIdx = next;
  }
  GameConsole::WriteLine("Dialog " + d.name + ": too many precheck jumps");
  return nodeIdx;
}

// Enters a node after its prechecks are resolved, so the node stored and shown may differ from the
// one asked for. Text comes before options, and options before a store; a node with none of them
// ends the conversation.
void NPCDialogCatalog::DoDialog(int dialogIdx, int nodeIdx, Player* p, int npcIdx) {
  const NPCDialog* d = GetDialog(dialogIdx);
  if (!p || !d || !Node(d, nodeIdx)) return;
  nodeIdx = ResolvePrechecks(*d, nodeIdx);
  const DialogNode& n = d->nodeList[static_cast<size_t>(nodeIdx)];
  PlayerDialog& box = p->dialog;
  // The position is stored before anything opens, because DoStore looks up the dialog through it
  // and FinishDialog continues from it.
  box.dialogCatIdx = dialogIdx;
  box.dialogCatNodeIdx = nodeIdx;
  // The flag is set after the prechecks are resolved, so it cannot redirect this entry to the
  // node, only later ones.
  if (!n.postSetFlagStr.empty())
    if (Player* mainP = PlayerMgr::GetMainPlayer()) mainP->SetFlag(n.postSetFlagStr);

  if (const TextSeries* text = NodeText(n)) {
    // Only the text is shown now. The options or store of the same node wait until FinishDialog.
    box.Activate(text->lines, npcIdx);
    if (Character* npc = PoolChar(npcIdx)) npc->anim.SetAnimation("talk");
  } else if (!n.option.empty()) {
    box.npcIdx = npcIdx;
    box.active = true;
    auto& q = box.menuMgr.LevelAs<NPCQuestion>(DialogMenuMgr::LEVEL_NPC_QUESTION);
    box.menuMgr.Activate(DialogMenuMgr::LEVEL_NPC_QUESTION);
    q.Init(n.name, n.option, p);
  } else if (!n.storeScript.empty()) {
    box.npcIdx = npcIdx;
    NPCStore::DoStore(p, n.storeScript);
  } else {
    KillDialog(p);
  }
}

void NPCDialogCatalog::FinishDialog(Player* p) {
  if (!p) return;
  PlayerDialog& box = p->dialog;
  const NPCDialog* d = GetDialog(box.dialogCatIdx);
  const DialogNode* n = Node(d, box.dialogCatNodeIdx);
  // Also the case after DoStore found no return node and stored -1: the conversation ends here.
  if (!n) {
    KillDialog(p);
    return;
  }
  // Copies: a gift or the next node may change the talk box.
  const DialogNode node = *n;
  // Gifts are given here and not in DoDialog, before the next node is entered and its own flags
  // are checked. After them a postGoto takes precedence over options, and options over a store.
  for (const std::string& id : node.giveScript) GiveItem(p, id);
  if (!node.postGoto.empty()) {
    DoDialog(box.dialogCatIdx, d->GetNodeIdx(node.postGoto), p, box.npcIdx);
  } else if (!node.option.empty()) {
    box.active = true;
    box.menuMgr.Activate(DialogMenuMgr::LEVEL_NPC_QUESTION);
    box.menuMgr.LevelAs<NPCQuestion>(DialogMenuMgr::LEVEL_NPC_QUESTION).Init(node.name, node.option, p);
  } else if (!node.storeScript.empty()) {
    NPCStore::DoStore(p, node.storeScript);
  } else {
    KillDialog(p);
  }
}

// Closes the menu and the talk box and lets the character leave its talking pose. The box's npcIdx
// is kept, and DoCaptainStabbing reads it.
void NPCDialogCatalog::KillDialog(Player* p) {
  if (!p) return;
  p->dialog.menuMgr.active = false;
  p->dialog.active = false;
  p->dialog.dialogStr.clear();
  PlayerMgr::CloseCoopPlayers(p->ID);
  Character* c = CharMgr::GetPlayerCharacter(p);
  // While the rune scene started by GiveItem is running, the animation is left alone so that the
  // branding is not cut short.
  if (!c || p->runeGetFrame > 0) return;
  if (c->anim.animName == "pray") c->anim.SetAnimation("prayout");
  if (c->anim.animName == "talkidle") c->anim.SetAnimation("talkidleout");
}

// Finds the chosen option by its text[0], whatever language is on screen. An option with a '|'
// also names an item as its price, and only the part before the bar is compared.
void NPCDialogCatalog::QuestionSelect(Player* p, std::string_view english) {
  if (!p) return;
  PlayerDialog& box = p->dialog;
  const NPCDialog* d = GetDialog(box.dialogCatIdx);
  const DialogNode* n = Node(d, box.dialogCatNodeIdx);
  if (!n) return;
  const auto& q = box.menuMgr.LevelAs<NPCQuestion>(DialogMenuMgr::LEVEL_NPC_QUESTION);
  for (size_t i = 0; i < n->option.size(); ++i) {
    const NodeOption& o = n->option[i];
    const std::string& text = o.text[0];
    if (text.find('|') != std::string::npos) {
      if (DialogMenuItem::TextPart(text) != DialogMenuItem::TextPart(english)) continue;
      // The same test as the option's lock: a slot holding the item with a
      // count above 0; one is taken.
      std::string_view id = DialogMenuItem::ItemPart(text);
      // The item the menu resolved for this option takes precedence over the id written in the
      // text, so that the item taken is the one the menu tested.
      if (i < q.item.size() && q.item[i].lDef) id = q.item[i].lDef->name;
      const int slot = DialogMenuItem::FindHeldSlot(*p, id);
      // Without the item the search goes on, so a later option with the same text can still match.
      if (slot < 0) continue;
      InvLoot& held = p->playerInv.inventory[static_cast<size_t>(slot)];
      // A stack of 3 becomes 2; the last one empties the slot, so no entry with a count of 0
      // remains.
      if (--held.count <= 0) held.Clear();
    } else if (text != english) {
      continue;
    }
    // The co-op player follows coopAction where the option has one, otherwise the same action as
    // the main player.
    const std::string& next = IsCoopPlayer(p) && !o.coopAction.empty() ? o.coopAction : o.action;
    const int target = d->GetNodeIdx(next);
    // The node changes only when the fade-out was accepted.
    if (!box.menuMgr.DoSpecialTrans(DialogMenuMgr::SPECIAL_RETURN_TO_DIALOG)) return;
    box.dialogCatNodeIdx = target;
    return;
  }
}

// Joining a creed resets the level of every other one, negative levels included, and starts the
// new one at 1. A creed out of range leaves the player with none.
void NPCDialogCatalog::SetPlayerCreed(Player* p, int creed) {
  if (!p) return;
  p->creedLevel.fill(0);
  if (creed >= 0 && creed < Player::TOTAL_CREEDS) p->creedLevel[static_cast<size_t>(creed)] = 1;
  Creeds::SetCreedAchievement(creed, p);
}

void NPCDialogCatalog::GiveItem(Player* p, std::string_view id) {
  if (!p || id.empty()) return;
  static constexpr std::string_view kIcons[] = {"icon_iron",     "icon_cleric", "icon_three", "icon_wood", "icon_dark",
                                                "icon_splendor", "icon_fool",   "icon_fire",  "icon_bones"};
  // The position in the table plus 1 is the creed number, so "icon_three" at index 2 sets creed 3.
  // The order of the table therefore matters, and the bound 9 has to follow its length.
  for (int i = 0; i < 9; ++i)
    if (id == kIcons[i]) SetPlayerCreed(p, i + 1);

  InvLoot loot;
  loot.InitFromName(id);
  if (loot.Empty()) return;
  const LootDef* def = loot.GetDef();
  const int slot = p->playerInv.Add(loot, true, 1);
  // The notice timer restarts only when no pickup is on display. This has to be tested before
  // AddPickup below puts the new one in the list.
  if (p->pickup.empty()) p->pickupFrame = Player::PICKUP_MAX_FRAME;

  Character* c = CharMgr::GetPlayerCharacter(p);
  if (def && def->category == LootCatalog::CATEGORY_RING && def->type == 2) {
    // A brand: the rune scene.
    p->runeGetFrame = 8;
    p->runeImgIdx = def->flags;
    Character* npc = PoolChar(p->dialog.npcIdx);
    if (c && npc) {
      int fire = 0;
      if (const MonsterDef* k = npc->GetDef()) {
        // An NPC that is not in the registry keeps fire at 0.
        const int reg = NPCMgr::GetNPCIdx(*k);
        if (reg > -1) fire = NPCMgr::State().npc[static_cast<size_t>(reg)].brandFire;
      }
      // fire serves as a facing and has to be 0 or 1: with 1 the player gets face 1 and the NPC 0,
      // so the two are turned opposite ways.
      c->face = fire;
      npc->face = 1 - fire;
      c->anim.SetAnimation("branded");
      npc->anim.SetAnimation(npc->npcStyle == NPCMgr::STYLE_JESTER  ? "jesterbrand"
                             : npc->npcStyle == NPCMgr::STYLE_LEDGE ? "ledgebrand"
                                                                    : "noblesbrand");
    }
  }
  if (slot > -1) {
    // A slot of -1 means the inventory did not take the item; it is then dropped in the world
    // beside the character.
    p->AddPickup(slot, loot.category, loot.catalogIdx, 1);
  } else if (c) {
    PickupMgr::Drop({std::string(id)}, c->loc - Vector2(0, 50), "");
  }
}

// --- store scripts ----------------------------------------------------------

int NPCStore::GetStoreCreedLevel(const Player* p) {
  // The shrine is the one the buyer stands in, but the level is the main player's, so a co-op
  // buyer is offered the main player's stock. Outside a shrine creed 0 is used, and a negative
  // level counts as 0.
  const Player* mainP = PlayerMgr::GetMainPlayer();
  if (!mainP) return 0;
  const Ivrenhold* s = Shrine(ShrineIn(p ? CharMgr::GetPlayerCharacter(p) : nullptr));
  return std::max(0, CreedLevelOf(*mainP, s ? s->creed : 0));
}

// Turns script entries into item ids in script order, each id once. "3:axe" needs creed level 3,
// "flag|axe" needs that flag on the main player, and a plain id is offered freely. At level 2,
// {"sword", "3:axe", "1:bow", "sword"} gives sword and bow. Entries with a blank are commands and
// are skipped.
std::vector<std::string> NPCStore::GetStock(const std::vector<std::string>& script, int creedLevel) {
  std::vector<std::string> list;
  auto add = [&](std::string id) {
    if (!id.empty() && std::find(list.begin(), list.end(), id) == list.end()) list.push_back(std::move(id));
  };
  for (const std::string& e : script) {
    if (e.find(' ') != std::string::npos) continue;
    // The colon is looked for first, so in an entry with both marks the bar stays part of the id.
    if (const size_t colon = e.find(':'); colon != std::string::npos) {
      int n = 0;
      const std::string num = e.substr(0, colon);
      char* end = nullptr;
      const long v = std::strtol(num.c_str(), &end, 10);
      // A prefix that is not wholly a number leaves n at 0, which a level of 0 or more passes. The
      // clamp makes the long fit an int.
      if (end && *end == '\0' && !num.empty()) n = static_cast<int>(std::clamp<long>(v, -1000000, 1000000));
      if (creedLevel >= n) add(e.substr(colon + 1));
    } else if (const size_t bar = e.find('|'); bar != std::string::npos) {
      if (PlayerMgr::GetMainPlayerFlag(e.substr(0, bar))) add(e.substr(bar + 1));
    } else {
      add(e);
    }
  }
  return list;
}

// The first entry of the script selects the service. A first entry that is not one of the known
// keys makes the whole script the stock list of a shop.
void NPCStore::DoStore(Player* p, const std::vector<std::string>& script) {
  if (!p || script.empty()) return;
  PlayerDialog& box = p->dialog;
  DialogMenuMgr& m = box.menuMgr;
  const NPCDialog* d = NPCDialogCatalog::GetDialog(box.dialogCatIdx);
  // Where the service hands the conversation back: the "returnlevel" node,
  // else nowhere (leaving the service ends the conversation).
  int returnNode = -1;
  std::vector<std::string> entries;
  for (const std::string& e : script) {
    const size_t blank = e.find(' ');
    if (blank == std::string::npos) {
      entries.push_back(e);
    } else if (e.substr(0, blank) == "returnlevel" && d) {
      const int n = d->GetNodeIdx(e.substr(blank + 1));
      // If several "returnlevel" entries name existing nodes, the last one counts.
      if (n > -1) returnNode = n;
    }
  }
  // From here on the box no longer points at the store's own node, so finishing the dialog again
  // cannot reopen the store.
  box.dialogCatNodeIdx = returnNode;

  const std::string& key = script.front();
  // Opens a service level over a settled manager.
  auto open = [&](int level) {
    box.active = true;
    m.active = true;
    m.transMode = DialogMenuMgr::TRANS_NONE;
    // The level change can be refused. Callers fill in the service's level only when this returns
    // true.
    if (!m.DoLevelTrans(level)) return false;
    m.transFrame = 1;
    return true;
  };
  constexpr int RET = DialogMenuMgr::SPECIAL_RETURN_TO_DIALOG;
  Character* npc = PoolChar(box.npcIdx);
  Character* c = CharMgr::GetPlayerCharacter(p);
  if (key == "transmute" || key == "upgrade") {
    if (open(DialogMenuMgr::LEVEL_UPGRADES))
      m.LevelAs<Upgrades>(DialogMenuMgr::LEVEL_UPGRADES)
          .Init(p, RET, key == "transmute" ? Upgrades::UPGRADE_TRANSMUTE : Upgrades::UPGRADE_UPGRADE);
  } else if (key == "fasttravel") {
    if (open(DialogMenuMgr::LEVEL_FAST_TRAVEL)) {
      auto& level = m.LevelAs<FastTravel>(DialogMenuMgr::LEVEL_FAST_TRAVEL);
      level.Init(p, false);
      level.InitReturn(RET);
    }
  } else if (key == "sell") {
    if (open(DialogMenuMgr::LEVEL_STORE)) m.LevelAs<Storefront>(DialogMenuMgr::LEVEL_STORE).InitSell(p, RET);
  } else if (key == "cleanse") {
    if (open(DialogMenuMgr::LEVEL_CLEANSE_CORRUPTION))
      m.LevelAs<CleanseCorruption>(DialogMenuMgr::LEVEL_CLEANSE_CORRUPTION).Init(p, RET);
  } else if (key == "forgivesin") {
    if (open(DialogMenuMgr::LEVEL_FORGIVE_SIN)) m.LevelAs<ForgiveSin>(DialogMenuMgr::LEVEL_FORGIVE_SIN).Init(p, RET);
  } else if (key == "workmenu") {
    if (IsCoopPlayer(p)) {
      NPCDialogCatalog::KillDialog(p);
    } else if (open(DialogMenuMgr::LEVEL_WORK)) {
      std::vector<std::string> work;
      // Work entries are taken from the full script and not from the filtered list, so they may
      // contain blanks.
      for (const std::string& e : script)
        if (e.find('/') != std::string::npos) work.push_back(e);
      auto& level = m.LevelAs<WorkMenu>(DialogMenuMgr::LEVEL_WORK);
      level.Init(p, work);
      level.InitReturn(RET);
    }
  } else if (key == "hire") {
    // Hiring needs a free co-op place and a challenge that allows co-op. Only the second refusal
    // is explained to the player, in a message opened after the talk is closed.
    if (PlayerMgr::HasCoopPlayer()) {
      NPCDialogCatalog::KillDialog(p);
    } else if (!p->challenge.CanCoop()) {
      NPCDialogCatalog::KillDialog(p);
      HUD::AddModalDialog(p->ID, Text::FromUtf8(LocStrings::GetLocString(1025)),
                          Text::FromUtf8(LocStrings::GetLocString(1026)));
    } else if (open(DialogMenuMgr::LEVEL_HIRE)) {
      auto& level = m.LevelAs<HireMenu>(DialogMenuMgr::LEVEL_HIRE);
      level.Init(p);
      level.InitReturn(RET);
    }
  } else if (key == "captainstabbed") {
    // Only the talk ends here; the attack itself is set up by DoCaptainStabbing.
    NPCDialogCatalog::KillDialog(p);
  } else if (key == "fightmode") {
    if (npc) npc->npcFightMode = true;
    NPCDialogCatalog::KillDialog(p);
  } else if (key == "saileast" || key == "sailwest") {
    const int type = key == "saileast" ? Platform::TYPE_SKIFF_LEFT : Platform::TYPE_SKIFF_RIGHT;
    // The skiff starts only if the player is on a platform of the type the key asks for; otherwise
    // the talk just closes.
    if (c)
      if (Platform* plat = MapEntityMgr::GetPlatform(c->platform); plat && plat->type == type) plat->active = true;
    NPCDialogCatalog::KillDialog(p);
  } else if (key == "takehelm") {
    p->InitEndGame(false);
    NPCDialogCatalog::KillDialog(p);
    if (c && npc) {
      // The player is put behind the point they face: facing right with the NPC at 500, X becomes
      // about 424.43. The fixed distance and the shared Y line the two up for the joint animation.
      const float side = c->face == Character::FACE_RIGHT ? -1.0f : 1.0f;
      c->loc = Vector2(npc->loc.X + side * 75.56744f, npc->loc.Y);
      c->anim.SetAnimation("takehead");
      // The hold is recorded on both characters by ID; the two fields have to be set as a pair.
      npc->grabbing = c->ID;
      c->grabbedBy = npc->ID;
    }
  } else {
    // The key is itself a stock entry here, so it stays in the list handed to GetStock.
    if (open(DialogMenuMgr::LEVEL_STORE))
      m.LevelAs<Storefront>(DialogMenuMgr::LEVEL_STORE).InitBuy(GetStock(entries, GetStoreCreedLevel(p)), RET, p);
  }
}

// Spawns a marauder on the NPC's spot with the same facing and links the two as grabber and
// grabbed. An NPC already held is left alone, so a repeated call adds no second marauder.
void NPCStore::DoCaptainStabbing(Player* p) {
  if (!p) return;
  Character* npc = PoolChar(p->dialog.npcIdx);
  if (!npc || npc->grabbedBy > -1) return;
  const int m = CharMgr::AddCharacter("marauder", npc->loc, npc->face, -1, Character::TEAM_BAD_GUYS);
  Character* marauder = PoolChar(m);
  // The NPC is changed only after the marauder is known to exist, so a failed spawn leaves it as
  // it was.
  if (!marauder) return;
  marauder->grabbing = npc->ID;
  npc->grabbedBy = marauder->ID;
  npc->anim.SetAnimation("captainstabbed");
  npc->aggrod = true;
  npc->ethereal = true;
}
