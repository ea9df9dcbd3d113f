// The use button: what a player's character does with whatever it stands
// at. The prompt code answers what is in reach; this file acts on it.
#include <cmath>

#include "base/GameState.h"
#include "base/Loaded.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "content/MonsterDef.h"
#include "dialog/ConversationLevels.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/MessageLevels.h"
#include "dialog/NPCDialogCatalog.h"
#include "map/MapMgr.h"
#include "map/PickupMgr.h"
#include "map/TriggerMgr.h"
#include "online/BottleMessageMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"

namespace {

// Dialog-menu level of the shrine's icon menu.
constexpr int kLevelIvrenholdIcon = 4;
// The altar in shrine talk queries.
constexpr int kServiceAltar = 8;
// How far beside an altar or an NPC a character stands to use it.
constexpr float kStandBeside = 69;
// The picture in hand while reading a bottle.
constexpr int kBottlePicture = 26;

// Door trigger types.
constexpr int kTriggerDoor = 1;
constexpr int kTriggerLadderKick = 2;
constexpr int kTriggerSecretDoor = 3;
constexpr int kTriggerCandle = 6;

void StandBeside(Character& ch, Vector2 at) {
  const bool left = ch.loc.X < at.X;
  ch.loc.X = at.X + (left ? -kStandBeside : kStandBeside);
  ch.face = left ? Character::FACE_RIGHT : Character::FACE_LEFT;
  ch.traj = Vector2();
}

Character* PoolChar(int idx) {
  if (idx < 0 || idx >= CharMgr::MAX_CHARS || !CharMgr::State().character[idx].exists) return nullptr;
  return &CharMgr::State().character[idx];
}

bool IsCoopPlayer(const Player& p) {
  return GameState::Program().coopPlayerIdx > -1 && p.ID == GameState::Program().coopPlayerIdx;
}

// The other player of a co-op pair, or null.
Player* Partner(const Player& p) {
  const int coop = GameState::Program().coopPlayerIdx, main = GameState::Program().mainPlayerIdx;
  if (coop < 0) return nullptr;
  const int other = p.ID == coop ? main : coop;
  return other >= 0 && other < PlayerMgr::MAX_PLAYERS ? PlayerMgr::State().player[other] : nullptr;
}

// Shrine services and the candle of a rest point; true when a service was
// used.
bool UseShrine(Character& ch, Player& p) {
  const int idx = ch.update.pIvren;
  if (idx < 0 || idx >= IvrenholdMgr::MAX_IVRENHOLDS) return false;
  const auto& entry = MapMgr::Shrines().ivrenholds[static_cast<size_t>(idx)];
  if (!entry || entry->desecrationFrame > 0) return false;
  const Ivrenhold& s = *entry;
  const int buy = p.prompts.GetIvrenholdBuy(idx);
  if (buy >= 0) {
    ch.traj = Vector2();
    int npc = -1;
    if (buy < 4) {
      npc = s.ivrenholdChar[static_cast<size_t>(buy)].charIdx;
      if (const Character* n = PoolChar(npc)) StandBeside(ch, n->loc);
      else npc = -1;
    }
    if (buy == kServiceAltar) {
      // The root menu's items follow the player's standing in the creed.
      p.dialog.menuMgr.LevelAs<IconMain>(kLevelIvrenholdIcon).Init(&p);
      p.dialog.Activate(kLevelIvrenholdIcon, -1);
    } else {
      NPCDialogCatalog::Activate(&p, npc);
    }
    return true;
  }
  if (s.shrine && !IsCoopPlayer(p) && std::fabs(ch.loc.X - s.loc.X) <= 120 && ch.loc.Y >= s.loc.Y &&
      ch.loc.Y <= s.loc.Y + 128) {
    ch.anim.SetAnimation("candle");
    StandBeside(ch, s.loc);
  }
  return false;
}

// The execution animation by the executor's main weapon and what the
// victim's body can show.
void StartExecution(Character& ch, Character& victim) {
  ch.anim.SetAnimation("execute");
  const int w = ch.equipment.GetMainWeaponType();
  const bool impaled = victim.anim.CheckAnim("impaled") > -1;
  const bool crushed = victim.anim.CheckAnim("crushedin") > -1;
  switch (w) {
    case LootDef::WEAP_TYPE_DAGGER:
    case LootDef::WEAP_TYPE_SWORD:
    case LootDef::WEAP_TYPE_SPEAR:
    case LootDef::WEAP_TYPE_GREATSWORD:
    case LootDef::WEAP_TYPE_STAFF:
    case LootDef::WEAP_TYPE_POLEAXE:
    case LootDef::WEAP_TYPE_GREATSCISSOR:
    case LootDef::WEAP_TYPE_GUNBLADE:
    case LootDef::WEAP_TYPE_WHIPSWORD:
    case LootDef::WEAP_TYPE_LONGSWORD:
      if (impaled) ch.anim.SetAnimation("iexecute");
      break;
    case LootDef::WEAP_TYPE_HAMMER:
    case LootDef::WEAP_TYPE_AXE:
      if (crushed) ch.anim.SetAnimation("bexecute");
      break;
    case LootDef::WEAP_TYPE_GREATHAMMER:
    case LootDef::WEAP_TYPE_GREATAXE:
      if (crushed) ch.anim.SetAnimation("bgexecute");
      break;
    default:
      break;
  }
}

bool HoldsTowerShield(const Character& ch) {
  const EquippedLoot& off = ch.equipment.Slot(CharEquipment::LOADOUT_SHIELD);
  if (off.catalogIdx < 0 || off.catalogIdx >= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX || !Loaded::State().lootCatalog)
    return false;
  const LootDef* s = Loaded::State().lootCatalog->GetLootDef(LootCatalog::CATEGORY_SHIELD, off.catalogIdx);
  return s && s->type == LootDef::SHIELD_TYPE_TOWER;
}

// A chest, switch, execution or stomp target; true when used.
bool UseTarget(Character& ch, Player& p, int kind, Character& t) {
  const MonsterDef* tk = t.GetDef();
  switch (kind) {
    case PlayerPrompts::PROMPT_TYPE_CHEST:
      t.anim.SetAnimation("open");
      if (tk && tk->flags == MonsterDef::FLAGS_SACK) {
        ch.anim.SetAnimation("land");
        // The sack's drops go straight into the inventory (and the
        // partner's in co-op).
        const int slot = PickupMgr::Drop(t.drops, t.loc - Vector2(0, 40), t.flag);
        const bool shared = slot > -1 && PickupMgr::IsSharedDrop(slot);
        Player* partner = Partner(p);
        if (slot > -1) {
          PickupMgr::AddToInv(slot, &p);
          if (shared && partner) PickupMgr::AddToInv(slot, partner);
        }
        if (!t.flag.empty()) {
          if (Player* main = PlayerMgr::GetMainPlayer()) main->SetFlag(t.flag);
          if (shared && GameState::Program().coopPlayerIdx > -1)
            if (Player* coop = PlayerMgr::GetCoopPlayer()) coop->SetFlag(t.flag);
        }
        return true;
      }
      t.grabbedBy = ch.ID;
      ch.grabbing = t.ID;
      return true;
    case PlayerPrompts::PROMPT_TYPE_SWITCH:
      if (tk && tk->flags == MonsterDef::FLAGS_OBELISK) {
        ch.equipment.useIncantation = -1;
        ch.anim.SetAnimation("chant");
        t.anim.SetAnimation("activate");
        t.lastHitBy = ch.ID;
        return true;
      }
      // The lever swings (its own animation fires it); the player holds it.
      t.anim.SetAnimation("switch");
      t.grabbedBy = ch.ID;
      ch.grabbing = t.ID;
      return true;
    case PlayerPrompts::PROMPT_TYPE_EXE:
      StartExecution(ch, t);
      ch.grabbingExe = t.ID;
      t.grabbedByExe = ch.ID;
      return true;
    case PlayerPrompts::PROMPT_TYPE_STOMP:
      if (t.grabbedByExe > -1) return false;
      ch.anim.SetAnimation(HoldsTowerShield(ch) ? "shieldstomp" : "stomp");
      ch.grabbingExe = t.ID;
      t.grabbedByExe = ch.ID;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CharCols::CheckInteraction(Character* c) {
  if (!c || c->playerIdx < 0) return false;
  Player* pp = c->GetPlayer();
  if (!pp) return false;
  Character& ch = *c;
  Player& p = *pp;

  if (UseShrine(ch, p)) return true;

  int kind = -1, idx = -1;
  p.prompts.GetCharacterInteraction(kind, idx);
  Character* target = PoolChar(idx);
  if (kind == PlayerPrompts::PROMPT_TYPE_NPC && target) {
    NPCDialogCatalog::Activate(&p, idx);
    return true;
  }

  const int door = TriggerMgr::GetDoorIntersect(&p);
  const int doorType = door > -1 ? TriggerMgr::GetTriggerType(door) : -1;
  if (doorType >= 0) {
    if (doorType == kTriggerDoor || doorType == kTriggerSecretDoor) ch.anim.SetAnimation("door");
    else if (doorType == kTriggerLadderKick) ch.anim.SetAnimation("ladderkick");
    else if (doorType == kTriggerCandle) ch.anim.SetAnimation("candle");
    if (doorType != kTriggerCandle) TriggerMgr::Fire(door, &p);
    return true;
  }

  const int pickup = PickupMgr::GetPickup(&p);
  if (pickup > -1) {
    // The partner has its share of world loot in co-op (not of an item
    // thrown from an inventory); a pickup meant for the other player stays.
    if (PickupMgr::AddToInv(pickup, &p) && !PickupMgr::IsCharacterDrop(pickup))
      if (Player* partner = Partner(p)) PickupMgr::AddToInv(pickup, partner);
    ch.anim.SetAnimation("land");
    return true;
  }

  if (target && UseTarget(ch, p, kind, *target)) return true;

  const int bottle = p.prompts.GetBottle();
  if (bottle > -1) {
    ch.anim.SetAnimation("bottleread");
    ch.update.bottleReadIdx = bottle;
    ch.draw.consumableIdx = kBottlePicture;
    if (const BottleMessage* b = BottleMessageMgr::Get(bottle))
      p.dialog.menuMgr.LevelAs<ViewMessage>(DialogMenuMgr::LEVEL_VIEW_MESSAGE).Init(*b);
    p.dialog.Activate(DialogMenuMgr::LEVEL_VIEW_MESSAGE, -1);
    return true;
  }
  return false;
}
