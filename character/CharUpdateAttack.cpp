// Attack and action input: turns a character's virtual keys into actions
// by starting animations (whose keyframe scripts carry out the motion and
// spawn the attacks). Runs inside the per-frame state machine: CheckAttack
// from the standing, blocking and landing rows, CheckAirAttack from the
// jump and flight row.
#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/CharUpdate.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "content/MonsterDef.h"
#include "dialog/TravelLevels.h"
#include "map/Map.h"
#include "map/MapEntityMgr.h"
#include "map/MapMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"

namespace {

// Dialog-menu levels opened from here.
constexpr int kLevelWriteMessage = 9;

// An owned shrine in a claim query.
constexpr int kOtherCreed = 1000;
// How far beside an altar a character stands to use it.
constexpr float kAltarStand = 69;

bool OneOf(std::string_view a, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), a) != names.end();
}

// The block animations in which the attack key parries.
bool IsParryBlock(std::string_view a) {
  // The empty prefix matches any string, so a failed test moves on to the next prefix instead of
  // returning. "hblockadv" fails with the empty prefix, then passes with "h", which leaves
  // "blockadv".
  for (std::string_view prefix : {"", "h", "d", "n", "r"}) {
    if (a.size() < prefix.size() || a.substr(0, prefix.size()) != prefix) continue;
    if (OneOf(a.substr(prefix.size()), {"block", "blockadv", "blockret", "blockin"})) return true;
  }
  return false;
}

// The block animations a jump or drop starts from in a block.
bool IsJumpBlock(std::string_view a) { return OneOf(a, {"block", "blockadv", "blockret"}); }

// Null when no catalog is loaded; the helpers below turn a null into type -1.
const LootDef* Weapon(int idx) {
  const LootCatalog* loot = Loaded::State().lootCatalog;
  return loot ? loot->GetLootDef(LootCatalog::CATEGORY_WEAPON, idx) : nullptr;
}

// The type of the weapon in the current off-hand slot, -1 when it holds no
// known weapon.
int OffhandWeaponType(const CharEquipment& eq) {
  // One slot index serves both shields and off-hand weapons: a weapon is stored with
  // LOADOUT_OFFHAND_WEAP_IDX added to its catalog index. A smaller value is a shield or an empty
  // slot, and subtracting the offset gives back the index the catalog knows.
  const int off = eq.Slot(CharEquipment::LOADOUT_SHIELD).catalogIdx;
  if (off < CharEquipment::LOADOUT_OFFHAND_WEAP_IDX) return -1;
  const LootDef* w = Weapon(off - CharEquipment::LOADOUT_OFFHAND_WEAP_IDX);
  return w ? w->type : -1;
}

bool BowOrStaff(int type) { return type == LootDef::WEAP_TYPE_BOW || type == LootDef::WEAP_TYPE_STAFF; }

int LoadoutWeaponType(const CharEquipment& eq, int l) {
  const LootDef* w = Weapon(eq.loadout[static_cast<size_t>(l)][CharEquipment::LOADOUT_WEAPON].catalogIdx);
  return w ? w->type : -1;
}

bool InventoryOpen(const Character& ch) {
  const Player* p = ch.GetPlayer();
  return p && p->CheckingInv();
}

// The equipment allows attack `hand` now, its spell cost included.
bool MayAttack(Character& ch, int hand) {
  // A character without active equipment is never refused. With it, a free attack skips the
  // casting test, so GetCanCast matters only when the hand has a spell cost above 0.
  if (!ch.equipment.active) return true;
  const float cost = ch.equipment.GetSpellCost(hand);
  return ch.equipment.CanAttack(hand) && (cost <= 0 || ch.stats.GetCanCast());
}

// Faces the held run direction.
void FaceHeldRun(Character& ch) {
  // With both directions held the right one wins, because it is tested last.
  if (ch.keys.keyLeftRun) ch.face = Character::FACE_LEFT;
  if (ch.keys.keyRightRun) ch.face = Character::FACE_RIGHT;
}

// Opens the mouth for a spell or a wand shot.
void OpenMouth(Character& ch) {
  ch.anim.mouthFrame = 0.5f;
  ch.anim.mouthMode = Rand::GetRandomInt(CharAnim::MOUTHMODE_TALK1, CharAnim::MOUTHMODE_TALK5 + 1);
  ch.anim.mouthAngle = 0;
}

// Stands the character beside a point, facing it, stopped.
void StandBeside(Character& ch, Vector2 at) {
  // Only X changes, and a character exactly at the point counts as being on its right. For a point
  // at X 500, a character at 480 goes to 431 facing right, and one at 500 goes to 569 facing left.
  const bool left = ch.loc.X < at.X;
  ch.loc.X = at.X + (left ? -kAltarStand : kAltarStand);
  ch.face = left ? Character::FACE_RIGHT : Character::FACE_LEFT;
  ch.traj = Vector2();
}

const Ivrenhold* Shrine(int idx) {
  // The range test also takes in the -1 that pIvren holds outside a shrine, so callers can pass it
  // straight in and test only for null.
  if (idx < 0 || idx >= IvrenholdMgr::MAX_IVRENHOLDS) return nullptr;
  const auto& s = MapMgr::Shrines().ivrenholds[static_cast<size_t>(idx)];
  return s ? &*s : nullptr;
}

int CreedLevel(const Player& p, int creed) {
  // An index outside the table reads as level 0, the same as a creed the player has not joined.
  if (creed < 0 || creed >= Player::TOTAL_CREEDS) return 0;
  return p.creedLevel[static_cast<size_t>(creed)];
}

// The consumable in the selected consumable slot with its inventory item
// and definition; false when any of them is missing.
bool SelectedConsumable(const Character& ch, const Player& p, const InvLoot*& item, const LootDef*& def) {
  const CharEquipment& eq = ch.equipment;
  if (eq.selConsumable < 0 || eq.selConsumable >= CharEquipment::CONSUMABLE_TOTAL) return false;
  const EquippedLoot& slot = eq.consumable[static_cast<size_t>(eq.selConsumable)];
  // The slot only points at the inventory; the item found there decides. A used-up stack, or an
  // item of another category at that index, is refused even though the slot still looks filled.
  // The outputs may be partly set on failure, so read them only after true.
  item = p.playerInv.GetLoot(slot.invIdx);
  if (!item || item->count <= 0 || item->category != LootCatalog::CATEGORY_CONSUMABLE) return false;
  def = item->GetDef();
  return def != nullptr;
}

// Both ends are included, so this holds only while the idol flags stay one unbroken run of values.
bool IsCreedIdol(int flags) { return flags >= Consumables::FLAGS_ICON_IRON && flags <= Consumables::FLAGS_ICON_BONES; }
bool IsDarkBuff(int flags) {
  return flags == Consumables::FLAGS_BUFF_DARK || flags == Consumables::FLAGS_BUFF_IVRE_DARK;
}

// The player's coop partner character, or null.
const Character* CoopPartner(const Player& p) {
  const int main = GameState::Program().mainPlayerIdx, coop = GameState::Program().coopPlayerIdx;
  // Without a co-op player there is no partner. Otherwise the co-op player's partner is the main
  // one and the other way round. The character returned exists but may be dead or dying, so
  // callers test hp or dyingFrame themselves.
  if (coop < 0) return nullptr;
  const int other = p.ID == coop ? main : coop;
  if (other < 0 || other >= PlayerMgr::MAX_PLAYERS || !PlayerMgr::State().player[other]) return nullptr;
  const int idx = PlayerMgr::State().player[other]->charIdx;
  if (idx < 0 || idx >= CharMgr::MAX_CHARS || !CharMgr::State().character[idx].exists) return nullptr;
  return &CharMgr::State().character[idx];
}

float FirstValue(const LootDef& def) { return def.values.empty() ? 0.0f : def.values[0]; }

}  // namespace

void CharUpdate::TryStaminaSlowed() {
  // An AI character is never slowed, and a player at exactly 0 already is. This only raises the
  // flag; nothing here lowers it again.
  if (c->playerIdx > -1 && c->stamina <= 0) c->anim.slowAttack = true;
}

bool CharUpdate::HasTorch() const {
  const Player* p = c->GetPlayer();
  if (!p) return false;
  // This looks for the consumable that burns, known by its flag. The torch shown in the hand is a
  // weapon entry that LightTorch finds by item name, so the two searches are separate.
  for (const InvLoot& item : p->playerInv.inventory) {
    if (item.Empty() || item.count <= 0 || item.category != LootCatalog::CATEGORY_CONSUMABLE) continue;
    const LootDef* def = item.GetDef();
    if (def && def->flags == Consumables::FLAGS_TORCH_CONSUMABLE) return true;
  }
  return false;
}

void CharUpdate::SetFailAnimation() {
  // Bare hands and staves have no refusal animation, so for them the current animation simply goes
  // on.
  switch (c->equipment.GetMainWeaponType()) {
    case -1:
    case LootDef::WEAP_TYPE_STAFF:
      return;
    case LootDef::WEAP_TYPE_BOW:
      c->anim.SetAnimation("bfail");
      return;
    case LootDef::WEAP_TYPE_DAGGER:
    case LootDef::WEAP_TYPE_SWORD:
    case LootDef::WEAP_TYPE_AXE:
    case LootDef::WEAP_TYPE_SPEAR:
    case LootDef::WEAP_TYPE_LONGSWORD:
      c->anim.SetAnimation("flub");
      return;
    case LootDef::WEAP_TYPE_WHIP:
      c->anim.SetAnimation("wfail");
      return;
    default:
      c->anim.SetAnimation("fail");
  }
}

bool CharUpdate::CheckDropTorch(Player* player) {
  CharEquipment& eq = c->equipment;
  // This test makes the call harmless when no torch is held: callers use it both as a question and
  // as the action.
  if (OffhandWeaponType(eq) != LootDef::WEAP_TYPE_TORCH) return false;
  const size_t l = static_cast<size_t>(eq.loadoutIdx & 1);
  EquippedLoot& off = eq.loadout[l][CharEquipment::LOADOUT_SHIELD];
  // The item the torch replaced goes back from its inventory slot; a slot
  // that no longer holds anything counts as nothing remembered.
  const InvLoot* back = player ? player->playerInv.GetLoot(offhandTorchCatalogIdx) : nullptr;
  // Despite its name, offhandTorchCatalogIdx holds an inventory index: LightTorch saves the slot's
  // invIdx in it.
  if (back) {
    off.invIdx = offhandTorchCatalogIdx;
    off.category = back->category;
    // The inventory keeps the plain catalog index, so a weapon needs the off-hand offset added
    // again. Without it OffhandWeaponType would take the weapon for a shield.
    off.catalogIdx = back->category == LootCatalog::CATEGORY_WEAPON
                         ? back->catalogIdx + CharEquipment::LOADOUT_OFFHAND_WEAP_IDX
                         : back->catalogIdx;
    if (back->category == LootCatalog::CATEGORY_CONSUMABLE) eq.twoHanded[l] = true;
  } else {
    // With nothing to put back the off hand is emptied and the grip becomes two-handed, undoing
    // the one-handed grip that LightTorch set.
    off.Reset();
    eq.twoHanded[l] = true;
  }
  // Forgotten at once, so that a later torch cannot bring back an item remembered from this one.
  offhandTorchCatalogIdx = -1;
  return true;
}

// Lights a torch: the carried torch goes into the off hand of a loadout
// that can hold it.
static void LightTorch(Character& ch, Player& p) {
  CharEquipment& eq = ch.equipment;
  // The torch in hand is the weapon with the carried torch's index. Without
  // an item named "torch" there is nothing to hold, and nothing changes.
  int torchSlot = -1;
  for (int i = 0; i < PlayerInv::TOTAL_INVENTORY; ++i) {
    const InvLoot* item = p.playerInv.GetLoot(i);
    if (item && item->name == "torch") {
      torchSlot = i;
      break;
    }
  }
  // Both refusals, no torch item and a bow or staff in each loadout, come before the first change,
  // so a failed attempt leaves the equipment as it was.
  if (torchSlot < 0) return;
  const bool bow0 = BowOrStaff(LoadoutWeaponType(eq, 0)), bow1 = BowOrStaff(LoadoutWeaponType(eq, 1));
  if (bow0 && bow1) return;
  // Exactly one loadout holds a bow or staff, so the torch goes to the other. With a bow in
  // loadout 0 and a sword in 1, `other` is 1, and a player on loadout 0 is switched over first.
  // With neither, the current loadout is kept.
  if (bow0 != bow1) {
    const int other = bow0 ? 1 : 0;
    if (eq.loadoutIdx != other) {
      eq.loadoutIdx = other;
      p.switchFrame = 1;
    }
  }
  const size_t l = static_cast<size_t>(eq.loadoutIdx & 1);
  EquippedLoot& off = eq.loadout[l][CharEquipment::LOADOUT_SHIELD];
  // Must be saved before the slot is overwritten below, since CheckDropTorch restores the old item
  // from it.
  ch.update.offhandTorchCatalogIdx = off.invIdx;
  off.catalogIdx = p.playerInv.GetLoot(torchSlot)->catalogIdx + CharEquipment::LOADOUT_OFFHAND_WEAP_IDX;
  off.category = LootCatalog::CATEGORY_WEAPON;
  off.invIdx = torchSlot;
  eq.twoHanded[l] = false;
  ch.anim.SetAnimation("torch");
  // The torch's flame trail restarts with the torch code (CharTorch).
}

// An off-hand shot: true when one started.
static bool OffhandShot(Character& ch, bool inAir) {
  CharEquipment& eq = ch.equipment;
  // A refusal changes nothing, which lets the callers go on to try putting a torch away with the
  // same key.
  if (!eq.CanOffhandAttack()) return false;
  switch (OffhandWeaponType(eq)) {
    case LootDef::WEAP_TYPE_WAND:
      ch.anim.SetAnimation(inAir ? "fwand" : "wand");
      OpenMouth(ch);
      break;
    case LootDef::WEAP_TYPE_FLINTLOCK:
      ch.anim.SetAnimation(inAir ? "fflintlock" : "flintlock");
      break;
    default:
      ch.anim.SetAnimation(inAir ? "fcrossbow" : "crossbow");
      break;
  }
  ch.update.lastAttackIdx = 1;
  return true;
}

// The blocks are not exclusive: each key that is set is handled in turn, so one frame can ask for
// several animations, the later blocks last. Some blocks also set keys themselves, keyDpadDown for
// a spent torch and keyUse for an NPC, and these work only because the block that reads them comes
// later.
void CharUpdate::CheckAttack(int weaponType) {
  Character& ch = *c;
  CharKeys& k = ch.keys;
  CharEquipment& eq = ch.equipment;
  CharAnim& anim = ch.anim;
  Player* p = ch.GetPlayer();
  const bool player = ch.playerIdx > -1 && p;

  // The torch: one burnt down to nothing is put away as if asked.
  if (player && OffhandWeaponType(eq) == LootDef::WEAP_TYPE_TORCH && !HasTorch()) k.keyDpadDown = true;
  if (k.keyDpadDown && player && eq.active) {
    // Dropping is tried first, which makes the key a toggle. A burnt-out torch cannot be relit
    // here, because HasTorch was false when the key was forced.
    if (CheckDropTorch(p)) anim.SetAnimation("land");
    else if (HasTorch()) LightTorch(ch, *p);
  }

  if (k.keyAttack) {
    // The parry is tested before MayAttack, so a parry does not depend on the attack being allowed
    // or its spell cost being met.
    if (IsParryBlock(anim.animName)) {
      ch.Parry();
    } else if (MayAttack(ch, 0)) {
      lastAttackIdx = 0;
      anim.SetAnimation("attack", true);
      TryStaminaSlowed();
    } else {
      SetFailAnimation();
    }
  }

  if (k.keyStrong) {
    if (!eq.active) {
      anim.SetAnimation("strong", true);
    } else if (BowOrStaff(weaponType)) {
      // Bows and staves make their strong attack with hand 1, the other weapons below with hand 0.
      // The slot test keeps an empty weapon slot from shooting.
      if (eq.Slot(CharEquipment::LOADOUT_WEAPON).catalogIdx >= 0 && MayAttack(ch, 1)) {
        lastAttackIdx = 1;
        anim.SetAnimation("strong", true);
        TryStaminaSlowed();
      } else {
        SetFailAnimation();
      }
    } else if (weaponType == LootDef::WEAP_TYPE_GUNBLADE) {
      lastAttackIdx = 0;
      // A gunblade that cannot use hand 1 falls back to its plain attack instead of a refusal
      // animation. Either way the attack is recorded as index 0.
      anim.SetAnimation(eq.CanAttack(1) ? "strong" : "attack", true);
    } else if (MayAttack(ch, 0)) {
      lastAttackIdx = 0;
      anim.SetAnimation("strong", true);
      TryStaminaSlowed();
    } else {
      SetFailAnimation();
    }
  }

  // The AI's special attack.
  if (k.keySpecial && (ch.stamina > 0 || ch.playerIdx < 0)) {
    // An AI character may act with its stamina spent, and a debt is cancelled first: -12 becomes
    // 0. A player needs stamina above 0 to get here and keeps its value.
    if (ch.playerIdx < 0) ch.stamina = std::max(ch.stamina, 0.0f);
    FaceHeldRun(ch);
    anim.SetAnimation("special");
  }

  if (k.keyItem && player) StartUseItem();

  // Off-hand shots, pressed now or buffered during an attack.
  if (eq.active && eq.Slot(CharEquipment::LOADOUT_SHIELD).catalogIdx >= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX) {
    bool press = k.keyOff;
    if (k.pendingKey == CharKeys::PENDING_KEY_OFF) {
      // The buffered press is used up even when the shot is then refused, so it cannot fire in a
      // later frame.
      k.pendingKey = CharKeys::PENDING_KEY_NONE;
      press = true;
    }
    // When no shot starts, the same press puts a held torch away. With any other off-hand weapon
    // CheckDropTorch returns false and nothing plays.
    if (press && !OffhandShot(ch, false) && CheckDropTorch(p)) anim.SetAnimation("land");
  }
  if (k.keyOff && ch.playerIdx < 0) anim.SetAnimation("rangeatk");

  // The grip of a one- or two-handed weapon.
  if (k.keySpecial && eq.active && !BowOrStaff(eq.GetMainWeaponType())) {
    // A reference, so the flip is stored in the loadout itself: each of the two loadouts remembers
    // its own grip.
    bool& two = eq.twoHanded[static_cast<size_t>(eq.loadoutIdx & 1)];
    two = !two;
    ch.stats.PlayMove();
    anim.SetAnimation("land");
  }

  if (k.keyToggleWeapon && player) {
    // The torch must go before the index flips. CheckDropTorch works on the current loadout, so
    // after the flip it would look in the wrong off hand.
    CheckDropTorch(p);
    eq.loadoutIdx = 1 - (eq.loadoutIdx & 1);
    anim.SetAnimation("land");
    ch.draw.weaponGore = 0;
    p->switchFrame = 1;
  }

  // An NPC that speaks to the player on approach (registry 13).
  if (player && !p->dialog.active) {
    int kind = -1, idx = -1;
    p->prompts.GetCharacterInteraction(kind, idx);
    if (kind == PlayerPrompts::PROMPT_TYPE_NPC && idx >= 0 && idx < CharMgr::MAX_CHARS) {
      const Character& npc = CharMgr::State().character[idx];
      // Setting the key makes the CheckInteraction call below run without a press. The test for an
      // active dialog keeps this from repeating while the player is already talking.
      if (npc.npcIdx == 13 && !npc.ethereal && npc.grabbedBy < 0) k.keyUse = true;
    }
  }
  if (k.keyUse) CharCols::CheckInteraction(&ch);
  // Runs after StartUseItem on the same press. That call may have moved the selection to another
  // filled slot, and it starts nothing for a creed idol, so the claim is judged here on the
  // updated selection.
  if (k.keyItem) CheckIvrenholdClaim();

  bool roll = k.keyRoll;
  if (k.pendingKey == CharKeys::PENDING_KEY_ROLL) {
    k.pendingKey = CharKeys::PENDING_KEY_NONE;
    roll = true;
  }
  if (roll) {
    const bool overburdened = eq.active && ch.stats.GetWeightClass() == CharStats::WEIGHT_OVERBURDENED;
    // Any stamina above 0 is enough to start a roll. Weight counts only with active equipment, and
    // a refused roll still uses up its buffered press.
    if (!overburdened && ch.stamina > 0) {
      // Walk keys turn the character as well as run keys, and with both sides held left wins, the
      // reverse of FaceHeldRun.
      if (k.keyRightRun || k.keyRightWalk) ch.face = Character::FACE_RIGHT;
      if (k.keyLeftRun || k.keyLeftWalk) ch.face = Character::FACE_LEFT;
      anim.SetAnimation(anim.CheckAnim("roll") > -1 ? "roll" : "dodge");
    }
  }

  bool jump = k.keyJump;
  if (k.pendingKey == CharKeys::PENDING_KEY_JUMP) {
    k.pendingKey = CharKeys::PENDING_KEY_NONE;
    jump = true;
  }
  if (jump) DoJump();
}

bool CharUpdate::JumpDrop() const {
  const Character& ch = *c;
  if (!ch.keys.keyDown || ch.IsUpsideDown()) return false;
  // Skiffs hold their riders.
  if (MapEntityMgr::GetSkiff(ch, false)) return false;
  // Two probes, 8 to each side and 4 below the character's position: at (200, 300) they read (192,
  // 304) and (208, 304).
  const int l = CharCols::GetCol(ch.loc + Vector2(-8, 4));
  const int r = CharCols::GetCol(ch.loc + Vector2(8, 4));
  auto ledgeOrEmpty = [](int code) {
    return code == Map::COL_NONE || code == Map::COL_LEDGE || code == Map::COL_LEDGE_RISE || code == Map::COL_LEDGE_FALL;
  };
  auto thin = [](int code) { return CharCols::IsRotWood(code) || CharCols::IsBlink(code); };
  // A thin floor under the right probe is enough alone. Otherwise the right must be ledge or
  // empty, and the left ledge, empty or thin; solid ground on the left beside a ledge on the right
  // refuses the drop.
  return ((ledgeOrEmpty(l) || thin(l)) && ledgeOrEmpty(r)) || thin(r);
}

bool CharUpdate::DoJump() {
  Character& ch = *c;
  if (ch.equipment.active && ch.stats.GetWeightClass() == CharStats::WEIGHT_OVERBURDENED) return false;
  if (MapEntityMgr::GetSkiff(ch, true)) return false;
  const bool fromBlock = IsJumpBlock(ch.anim.animName);
  if (JumpDrop()) {
    ch.anim.SetAnimation(fromBlock ? "blockfly" : "fly");
    ch.state = Character::STATE_AIR;
    // A drop puts the character in the air by hand, with its speed cleared and a quarter second on
    // the drop-through timer. A real jump, below, changes only the animation and leaves the launch
    // to its keyframe script.
    ch.traj = Vector2();
    dropFrame = 0.25f;
    return true;
  }
  ch.anim.SetAnimation(fromBlock ? "blockjump" : "jump");
  return true;
}

void CharUpdate::CheckAirAttack() {
  Character& ch = *c;
  CharKeys& k = ch.keys;
  CharEquipment& eq = ch.equipment;
  CharAnim& anim = ch.anim;
  Player* p = ch.GetPlayer();
  const MonsterDef* kind = ch.GetDef();
  const bool inv = InventoryOpen(ch);

  // One AI kind keeps its facing while airborne; everyone else, a character without a definition
  // included, can turn in the air.
  if (!kind || kind->ai != MonsterDef::AI_RUIN_AXE) FaceHeldRun(ch);

  if (anim.animName == "blockjump" || anim.animName == "blockfly") {
    if (!k.keyBlock) anim.SetAnimation("flyblockout");
  } else if (k.keyBlock && eq.active) {
    const EquippedLoot& off = eq.Slot(CharEquipment::LOADOUT_SHIELD);
    // Only a shield can be raised in the air: an index from LOADOUT_OFFHAND_WEAP_IDX up is a
    // weapon, and a negative one is an empty slot.
    if (off.catalogIdx >= 0 && off.catalogIdx < CharEquipment::LOADOUT_OFFHAND_WEAP_IDX && eq.CanBlock())
      anim.SetAnimation("flyblockin");
  }

  if (k.keyToggleWeapon && !inv) {
    ch.draw.weaponGore = 0;
    eq.loadoutIdx = 1 - (eq.loadoutIdx & 1);
    anim.SetAnimation("fly", true, true);
    if (p) p->switchFrame = 1;
  }

  // The rune dash: two glides per landing.
  if (k.keyRoll && !inv && p && ch.playerIdx > -1 && p->runes[Rings::RUNE_DASH] && canAirGlide > 0) {
    const bool upside = ch.IsUpsideDown();
    Sound::Play3DSound("dart", ch.loc, 0);
    // For an upside-down character the effect starts 110 further along Y and its vertical drift is
    // mirrored.
    const Vector2 from = ch.loc + Vector2(0, upside ? 110.0f : 0.0f);
    Vector2 dir(ch.face == Character::FACE_RIGHT ? 100.0f : -100.0f, upside ? 30.0f : -30.0f);
    for (int i = 0; i < 8; ++i) {
      // Each random number gets its own variable because C++ does not fix the order in which
      // function arguments are evaluated; drawn inside the calls, the sequence could differ
      // between compilers.
      const auto draw0 = Rand::GetRandomFloat(0, 1);
      const auto draw1 = Rand::GetRandomFloat(20, 80);
      const auto draw2 = Rand::GetRandomFloat(-40, 40);
      const Vector2 at = from + Vector2(draw2, -draw1) + dir * draw0;
      const auto draw3 = Rand::GetRandomFloat(0.5f, 2);
      const auto draw4 = Rand::GetRandomFloat(0, 10);
      ParticleManager::AddAdditiveParticle(ParticleCatalog::JUMP_GLOW, at, dir * draw4, draw3, 0, canAirGlide, ch.ID);
    }
    BurnStamina(30, 0);
    anim.SetAnimation("dart");
    ParticleManager::AddBackAdditiveParticle(ParticleCatalog::RUNE_GLOW, from, Vector2(), 1, 0,
                                             canAirGlide > 1 ? 1 : 11, ch.ID);
    // Counted down last, since the particle calls above read the value before it is spent: the
    // first dash after landing sees 2 and passes 1 to the glow, the second sees 1 and passes 11.
    --canAirGlide;
  }

  if (k.keyAttack && !inv) {
    if (MayAttack(ch, 0)) {
      lastAttackIdx = 0;
      anim.SetAnimation("fatk", true);
      TryStaminaSlowed();
      // The requested "fatk" can end up as "fbatk". The strong key is then cleared so that the
      // strong block further down does not start a second attack in the same frame.
      if (anim.animName == "fbatk") k.keyStrong = false;
    }
  }

  if (eq.active && eq.Slot(CharEquipment::LOADOUT_SHIELD).catalogIdx >= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX) {
    bool press = k.keyOff;
    if (k.pendingKey == CharKeys::PENDING_KEY_OFF) {
      k.pendingKey = CharKeys::PENDING_KEY_NONE;
      press = true;
    }
    // The press is offered in order: a shot, then putting a torch away, which plays nothing in the
    // air, and last "rangeatk" for a weapon whose shot was refused.
    if (press && !OffhandShot(ch, true) && !CheckDropTorch(p) &&
        OffhandWeaponType(eq) != LootDef::WEAP_TYPE_TORCH)
      anim.SetAnimation("rangeatk");
  }

  if (k.keyItem && p && ch.playerIdx > -1) StartUseItem();

  if (k.keyStrong) {
    // Without active equipment the type is -1, which leads to the last branch, where MayAttack
    // always agrees. Unlike on the ground, a refused air attack plays no failure animation.
    const int weaponType = eq.active ? eq.GetMainWeaponType() : -1;
    if (BowOrStaff(weaponType)) {
      if (eq.Slot(CharEquipment::LOADOUT_WEAPON).catalogIdx >= 0 && MayAttack(ch, 1)) {
        lastAttackIdx = 1;
        anim.SetAnimation("fstrong", true);
        TryStaminaSlowed();
      }
    } else if (weaponType == LootDef::WEAP_TYPE_GUNBLADE) {
      lastAttackIdx = 0;
      anim.SetAnimation(eq.CanAttack(1) ? "fstrong" : "fatk", true);
    } else if (MayAttack(ch, 0)) {
      lastAttackIdx = 0;
      anim.SetAnimation("fstrong", true);
      TryStaminaSlowed();
    }
  }
}

void CharUpdate::StartUseItem() {
  Character& ch = *c;
  Player* p = ch.GetPlayer();
  if (ch.playerIdx < 0 || !p) return;
  CharEquipment& eq = ch.equipment;
  const int total = CharEquipment::CONSUMABLE_TOTAL + CharEquipment::INCANTATION_TOTAL;
  // Consumables and incantations are searched as one ring, with the incantations numbered after
  // the consumables.
  const int start = eq.selectedUseRow == 1 ? eq.selIncantation + CharEquipment::CONSUMABLE_TOTAL : eq.selConsumable;
  int found = -1;
  for (int i = 0; i < total; ++i) {
    // The second modulo keeps the index in range when the selection is negative: with 8 slots and
    // a start of -1, the first slot tried is 7, not -1.
    const int s = ((start + i) % total + total) % total;
    const EquippedLoot& slot = s < CharEquipment::CONSUMABLE_TOTAL
                                   ? eq.consumable[static_cast<size_t>(s)]
                                   : eq.incantation[static_cast<size_t>(s - CharEquipment::CONSUMABLE_TOTAL)];
    if (slot.catalogIdx >= 0) {
      found = s;
      break;
    }
  }
  if (found < 0) return;
  if (found < CharEquipment::CONSUMABLE_TOTAL) {
    // The selection moves to the slot found even if the item is then refused below, so the next
    // press starts from there.
    eq.selConsumable = found;
    eq.selectedUseRow = 0;
  } else {
    eq.selIncantation = found - CharEquipment::CONSUMABLE_TOTAL;
    eq.selectedUseRow = 1;
  }
  const bool inAir = ch.state == Character::STATE_AIR;

  if (eq.selectedUseRow == 0) {
    const InvLoot* item = nullptr;
    const LootDef* def = nullptr;
    if (!SelectedConsumable(ch, *p, item, def)) return;
    eq.useConsumable = eq.selConsumable;
    eq.useUseRow = 0;
    // A creed item used in a shrine of another creed: a dark weapon buff
    // desecrates it, anything else does nothing.
    const int shrine = pIvren;
    const Ivrenhold* s = Shrine(shrine);
    const int claim = p->prompts.GetIvrenholdClaim(shrine);
    // A claim value of kOtherCreed plus the shrine's index marks it as owned, 1003 for shrine 3.
    // Only idols and dark buffs are caught here, and an idol just ends the call; any other item
    // goes on to its ordinary use.
    if (s && claim == kOtherCreed + shrine && !s->shrine && CreedLevel(*p, s->creed) == 0 &&
        (IsCreedIdol(def->flags) || IsDarkBuff(def->flags))) {
      if (IsDarkBuff(def->flags)) {
        ch.anim.SetAnimation("desec");
        StandBeside(ch, s->loc);
        ch.draw.consumableIdx = static_cast<int>(FirstValue(*def));
      }
      return;
    }
    StartUseConsumableItem(*def, inAir, p, shrine);
    return;
  }

  const EquippedLoot& slot = eq.incantation[static_cast<size_t>(eq.selIncantation)];
  const InvLoot* item = p->playerInv.GetLoot(slot.invIdx);
  // The inventory is checked again because the slot's own index may outlive the item it pointed
  // to.
  if (slot.catalogIdx < 0 || !item || item->category != LootCatalog::CATEGORY_MAGIC) return;
  const LootDef* def = item->GetDef();
  if (!def) return;
  eq.useIncantation = eq.selIncantation;
  eq.useUseRow = 1;
  bool allowed = p->stats.Equippable(def) == PlayerStats::EQUIPPABLE_TRUE;
  if (def->flags == Magic::FLAGS_BUFF_WEAPON || def->flags == Magic::FLAGS_GREAT_BUFF_WEAPON)
    allowed = allowed && eq.CanBuff();
  if (def->flags == Magic::FLAGS_REVIVE) {
    const Character* partner = CoopPartner(*p);
    // A revival needs a partner whose dying clock is running; before or after that it is refused.
    allowed = allowed && partner && partner->dyingFrame > 0;
  }
  // A refusal is silent, but the use row and the incantation in use have already been set above.
  if (!allowed || !ch.stats.GetCanCast()) return;
  if (def->type == Magic::TYPE_ELEMENTAL_INCANTATION) Sound::Play3DSound("magic", ch.loc, 0);
  if (def->type == Magic::TYPE_HOLY_INCANTATION) Sound::Play3DSound("holy", ch.loc, 0);
  ch.anim.SetAnimation(inAir ? "fchant" : "chant");
  OpenMouth(ch);
}

void CharUpdate::StartUseConsumableItem(const LootDef& def, bool inAir, Player* player, int shrine) {
  Character& ch = *c;
  const int picture = static_cast<int>(FirstValue(def));
  // Plays `name` (ground only unless `air` names the air form).
  auto act = [&](std::string_view ground, std::string_view air = {}) {
    // Returning before the picture is set means an item without an air form leaves no trace when
    // used in the air.
    if (inAir && air.empty()) return;
    ch.anim.SetAnimation(inAir ? air : ground);
    ch.draw.consumableIdx = picture;
  };
  const bool coopPlayer =
      player && GameState::Program().coopPlayerIdx > -1 && player->ID == GameState::Program().coopPlayerIdx;
  const int f = def.flags;
  using C = Consumables;
  switch (f) {
    case C::FLAGS_POTION:
    case C::FLAGS_BLESSED_WATER:
    case C::FLAGS_BLOOD_VIAL:
    case C::FLAGS_MANA_MEAD:
    case C::FLAGS_FIRE_WATER:
    case C::FLAGS_BOTTLED_SKY:
    case C::FLAGS_HEALTH_SHARD:
    case C::FLAGS_VISION:
    case C::FLAGS_BLUE_SHARD:
    case C::FLAGS_ORANGE_PHIAL:
    case C::FLAGS_RED_WINE:
    case C::FLAGS_BLUE_WINE:
    case C::FLAGS_GOLD_WINE:
    case C::FLAGS_BUFF_FOCUS:
    case C::FLAGS_ANTIDOTE:
      act("potion");
      return;
    case C::FLAGS_HEALTH_ROLL:
    case C::FLAGS_HEALING_HERBS:
    case C::FLAGS_MANA_HERBS:
      act("eat");
      return;
    case C::FLAGS_MANA_CLOTH:
    case C::FLAGS_CLEANSING_CLOTH:
      act("rub");
      return;
    case C::FLAGS_MANA_CRYSTAL:
    case C::FLAGS_BLACK_VESK:
    case C::FLAGS_MAGIC_CRYSTAL:
      act("crystal");
      return;
    case C::FLAGS_MSG_BOTTLE:
    case C::FLAGS_MSG_BOTTLE_GREEN:
      // The co-op player, or anyone inside a shrine, hears the cancel sound. Being airborne
      // elsewhere does nothing at all.
      if (coopPlayer || shrine > -1) {
        Sound::PlayCancel();
      } else if (!inAir && player) {
        ch.draw.consumableIdx = picture;
        player->dialog.Activate(kLevelWriteMessage, -1);
        player->dialog.menuMgr.writeMessage.Init(picture);
        player->playerInv.active = false;
      }
      return;
    case C::FLAGS_FIREPOT:
    case C::FLAGS_GRENADA:
    case C::FLAG_WATERPOT:
    case C::FLAGS_BLOOD_POT:
      act("throw", "fthrow");
      return;
    case C::FLAG_DAGGER:
    case C::FLAG_POISON_DAGGER:
    case C::FLAG_FLAME_DAGGER:
    case C::FLAGS_WOOD_DAGGER:
    case C::FLAGS_POTATO:
    case C::FLAGS_ROCK:
      act("dthrow", "dfthrow");
      return;
    case C::FLAGS_RETURN_BELL:
    case C::FLAGS_COOP_BELL:
      // The bell's travel question: mode 0 for the return bell, mode 1 (the
      // co-op player only) for the co-op bell; the mode is the travel
      // menu's.
      if (inAir || !player || (f == C::FLAGS_COOP_BELL && !coopPlayer)) return;
      ch.draw.consumableIdx = picture;
      BellTravelYouSure::Open(
          player, picture,
          f == C::FLAGS_COOP_BELL ? BellTravelYouSure::TYPE_COOP_BELL : BellTravelYouSure::TYPE_NORMAL_BELL);
      return;
    case C::FLAGS_HORN_GUIDE:
    case C::FLAGS_HORN_WILL:
    case C::FLAGS_IVRE_HORN_WILL:
      act("horn");
      return;
    case C::FLAGS_EGG_WRATH: {
      const Character* partner = player ? CoopPartner(*player) : nullptr;
      // Needs a partner who is alive and not dying, and works neither inside a shrine nor in PvP
      // mode.
      if (shrine < 0 && !GameState::State().pvpMode && partner && partner->hp > 0 && partner->dyingFrame <= 0)
        act("crystal");
      return;
    }
    case C::FLAGS_CRYSTAL_SPHERE: {
      const Ivrenhold* s = Shrine(shrine);
      const bool mainPlayer = player && player->ID == GameState::Program().mainPlayerIdx && !coopPlayer;
      // Only the main player can use it, at a shrine with a creed above 0 that the player has no
      // level in and that is not being desecrated. Passing the same name twice lets it work in the
      // air too.
      if (mainPlayer && s && !s->shrine && s->creed > 0 && s->desecrationFrame <= 0 && CreedLevel(*player, s->creed) == 0)
        act("crystal", "crystal");
      return;
    }
    default:
      break;
  }
  // These tests rely on the flags in each group being consecutive; a new flag placed inside a
  // range would get that group's animation.
  if (f >= C::FLAGS_VESK_POUCH && f <= C::FLAGS_VESK_CHEST) {
    act("vesk");
  } else if ((f >= C::FLAGS_BUFF_FIRE && f <= C::FLAGS_BUFF_DARK) ||
             (f >= C::FLAGS_BUFF_IVRE_FIRE && f <= C::FLAGS_BUFF_IVRE_DARK)) {
    if (ch.equipment.CanBuff()) act("buff");
  }
  // Idols, ammunition, stamina and cure potions, repair kits, torches,
  // hearts and urns are not used from the item key.
}

void CharUpdate::CheckIvrenholdClaim() {
  Character& ch = *c;
  Player* p = ch.GetPlayer();
  if (ch.playerIdx < 0 || !p) return;
  const int shrine = pIvren;
  const Ivrenhold* s = Shrine(shrine);
  const int claim = p->prompts.GetIvrenholdClaim(shrine);
  // Only claims from 0 to 999 go on: a negative value means no claim, and kOtherCreed and above
  // means the shrine is owned. Outside a shrine `s` is null, which ends the call as well.
  if (!s || s->shrine || claim < 0 || claim >= kOtherCreed) return;
  // The equipped creed item: a creed idol selected in the consumable row of
  // a creed the player belongs to.
  const InvLoot* item = nullptr;
  const LootDef* def = nullptr;
  CharEquipment& eq = ch.equipment;
  if (eq.selectedUseRow != 0 || !SelectedConsumable(ch, *p, item, def)) return;
  // An idol's flag value doubles as the number of its creed, so it can index the creed levels
  // directly. Two idols are excluded by name whatever the player's level.
  if (!IsCreedIdol(def->flags) || def->flags == Consumables::FLAGS_ICON_FOOL ||
      def->flags == Consumables::FLAGS_ICON_BONES || CreedLevel(*p, def->flags) <= 0)
    return;
  eq.useConsumable = eq.selConsumable;
  eq.useUseRow = 0;
  ch.anim.SetAnimation("icon");
  StandBeside(ch, s->loc);
  ch.draw.consumableIdx = static_cast<int>(FirstValue(*def));
}
