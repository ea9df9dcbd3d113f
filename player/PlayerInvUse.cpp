// Using consumables: the effects by item flags, thrown items, the
// desecration of another creed's shrine, the creed queries on the selected
// item and the quick selection of the use slots.
#include <algorithm>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Saturate.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "dialog/TravelLevels.h"
#include "map/MapMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerInv.h"
#include "player/QuakeManager.h"

namespace {

using C = Consumables;

// A shrine claim target at or above this is an owned shrine.
constexpr int kOwnedClaim = 1000;
// The fast-travel menu, opened by the guide horn in its horn mode.
constexpr int kLevelFastTravel = 3;

Ivrenhold* Shrine(int idx) {
  if (idx < 0 || idx >= IvrenholdMgr::MAX_IVRENHOLDS) return nullptr;
  auto& s = MapMgr::Shrines().ivrenholds[static_cast<size_t>(idx)];
  return s ? &*s : nullptr;
}

int CreedLevel(const Player& p, int creed) {
  return creed >= 0 && creed < Player::TOTAL_CREEDS ? p.creedLevel[static_cast<size_t>(creed)] : 0;
}

bool IsIdol(int flags) { return flags >= C::FLAGS_ICON_IRON && flags <= C::FLAGS_ICON_BONES; }
bool IsDarkBuff(int flags) { return flags == C::FLAGS_BUFF_DARK || flags == C::FLAGS_BUFF_IVRE_DARK; }

// The weapon buff slot of the element buffs 53..58 (and 80..85).
int WeaponBuff(int flags) {
  static constexpr int kBuffs[6] = {CharBuffs::CHAR_BUFF_FLAME, CharBuffs::CHAR_BUFF_LIT,
                                    CharBuffs::CHAR_BUFF_POISON, CharBuffs::CHAR_BUFF_FROST,
                                    CharBuffs::CHAR_BUFF_HOLY, CharBuffs::CHAR_BUFF_DARK};
  if (flags >= C::FLAGS_BUFF_FIRE && flags <= C::FLAGS_BUFF_DARK) return kBuffs[flags - C::FLAGS_BUFF_FIRE];
  if (flags >= C::FLAGS_BUFF_IVRE_FIRE && flags <= C::FLAGS_BUFF_IVRE_DARK)
    return kBuffs[flags - C::FLAGS_BUFF_IVRE_FIRE];
  return -1;
}

constexpr int kFastHeal = 15;
constexpr int kHeal = 6;
constexpr int kWill = 21;
constexpr int kDrunk = 22;

}  // namespace

// --- the selected item ------------------------------------------------------------

namespace {

// The inventory slot of the selected consumable of c, -1 when the slot is
// out of range, empty or stale.
int SelectedSlot(const PlayerInv& inv, const CharEquipment& eq) {
  if (eq.selConsumable < 0 || eq.selConsumable >= CharEquipment::CONSUMABLE_TOTAL) return -1;
  const EquippedLoot& e = eq.consumable[static_cast<size_t>(eq.selConsumable)];
  const InvLoot* l = inv.Holds(e) ? inv.GetLoot(e.invIdx) : nullptr;
  return l && l->category == LootCatalog::CATEGORY_CONSUMABLE ? e.invIdx : -1;
}

// The inventory slot of the item being used: the one chosen in the usable
// picker when there is one, else the selected consumable's.
int UsedSlot(const PlayerInv& inv, const CharEquipment& eq) {
  if (eq.usePickerConsumableInvIdx < 0) return SelectedSlot(inv, eq);
  const InvLoot* l = inv.GetLoot(eq.usePickerConsumableInvIdx);
  return l && l->category == LootCatalog::CATEGORY_CONSUMABLE ? eq.usePickerConsumableInvIdx : -1;
}

const LootDef* SelectedDef(const PlayerInv& inv, const CharEquipment& eq) {
  const InvLoot* l = inv.GetLoot(SelectedSlot(inv, eq));
  return l ? l->GetDef() : nullptr;
}

}  // namespace

int PlayerInv::GetEquippedCreed(const Character& c) const {
  if (!owner || c.equipment.selectedUseRow == 1) return -1;
  const LootDef* d = SelectedDef(*this, c.equipment);
  if (!d || d->flags < C::FLAGS_ICON_IRON || d->flags > C::FLAGS_ICON_FIRE || d->flags == C::FLAGS_ICON_FOOL)
    return -1;
  return CreedLevel(*owner, d->flags) > 0 ? d->flags : -1;
}

int PlayerInv::GetEquippedCreedusable(const Character& c) const {
  const LootDef* d = SelectedDef(*this, c.equipment);
  if (!d || !IsDarkBuff(d->flags)) return -1;
  const Ivrenhold* s = Shrine(c.update.pIvren);
  return s && s->desecrationFrame <= 0 ? d->flags : -1;
}

int PlayerInv::GetSlottedCreed(const Character& c) const {
  for (const EquippedLoot& e : c.equipment.consumable) {
    const InvLoot* l = Holds(e) ? GetLoot(e.invIdx) : nullptr;
    const LootDef* d = l && l->category == LootCatalog::CATEGORY_CONSUMABLE ? l->GetDef() : nullptr;
    if (d && IsIdol(d->flags)) return d->flags;
  }
  return -1;
}

// --- using ----------------------------------------------------------------------------

bool PlayerInv::ApplyItem(Character& c, const LootDef& def) {
  const float hp = c.stats.GetMaxHP();
  auto sip = [&c] { Sound::Play3DSound("sip", c.loc, 0); };
  CharBuffs& b = c.buffs;
  const int f = def.flags;
  switch (f) {
    case C::FLAGS_POTION: sip(); b.SetBuff(kFastHeal, hp); return true;
    case C::FLAGS_VESK_POUCH: case C::FLAGS_VESK_BUNDLE: case C::FLAGS_VESK_BAG: case C::FLAGS_VESK_SACK:
    case C::FLAGS_VESK_SATCHEL: case C::FLAGS_VESK_PACK: case C::FLAGS_VESK_CASE: case C::FLAGS_VESK_BOX:
    case C::FLAGS_VESK_CRATE: case C::FLAGS_VESK_CHEST: {
      static constexpr int kVesk[10] = {100, 250, 500, 800, 1200, 2000, 3000, 5000, 7500, 10000};
      c.AddVesk(kVesk[f - C::FLAGS_VESK_POUCH]);
      return true;
    }
    case C::FLAGS_HEALTH_ROLL: b.SetBuff(kFastHeal, hp); return true;
    case C::FLAGS_BLESSED_WATER: sip(); b.SetBuff(kFastHeal, hp); b.SetBuff(CharBuffs::CHAR_BUFF_PROTECT, 0); return true;
    case C::FLAGS_MANA_CLOTH: case C::FLAGS_MANA_CRYSTAL: case C::FLAGS_BLACK_VESK: c.AddMP(40); return true;
    case C::FLAGS_HEALING_HERBS: b.SetBuff(kHeal, hp); return true;
    case C::FLAGS_MANA_HERBS: c.AddMP(45); return true;
    case C::FLAGS_BLOOD_VIAL:
      sip();
      b.SetBuff(kFastHeal, hp);
      if (owner) owner->corruption = Saturate::AddAmount(owner->corruption, 1, Player::MAX_TALLY);
      return true;
    case C::FLAGS_MANA_MEAD: sip(); c.AddMP(40); return true;
    case C::FLAGS_FIRE_WATER: sip(); b.SetBuff(kFastHeal, 150); return true;
    case C::FLAGS_BOTTLED_SKY: sip(); c.AddMP(50); return true;
    case C::FLAGS_BUFF_FIRE: case C::FLAGS_BUFF_LIT: case C::FLAGS_BUFF_POISON: case C::FLAGS_BUFF_FROST:
    case C::FLAGS_BUFF_HOLY: case C::FLAGS_BUFF_DARK:
      b.SetBuff(WeaponBuff(f), 1);
      return true;
    case C::FLAGS_BUFF_IVRE_FIRE: case C::FLAGS_BUFF_IVRE_LIT: case C::FLAGS_BUFF_IVRE_POISON:
    case C::FLAGS_BUFF_IVRE_FROST: case C::FLAGS_BUFF_IVRE_HOLY: case C::FLAGS_BUFF_IVRE_DARK:
      b.SetBuff(WeaponBuff(f), 1);
      b.EnhanceBuff(WeaponBuff(f));
      return true;
    case C::FLAGS_HEALTH_SHARD: sip(); b.SetBuff(kHeal, 0.2f * hp); return true;
    case C::FLAGS_VISION: sip(); b.SetBuff(CharBuffs::CHAR_BUFF_VISION, 60); return true;
    case C::FLAGS_BLUE_SHARD: sip(); b.SetBuff(kWill, 30); c.AddMP(40); return true;
    case C::FLAGS_ORANGE_PHIAL: sip(); b.Cleanse(false); b.SetBuff(kFastHeal, hp); c.AddMP(30); return true;
    case C::FLAGS_RED_WINE: sip(); b.SetBuff(kHeal, hp); b.SetBuff(kDrunk, 30, 1); return true;
    case C::FLAGS_BLUE_WINE: sip(); b.SetBuff(kDrunk, 30, 1); c.AddMP(45); return true;
    case C::FLAGS_HORN_GUIDE:
      if (owner) {
        active = false;
        owner->dialog.Activate(kLevelFastTravel, -1);
        owner->dialog.menuMgr.LevelAs<FastTravel>(kLevelFastTravel).Init(owner, true);
      }
      return false;
    case C::FLAGS_HORN_WILL: case C::FLAGS_IVRE_HORN_WILL: b.SetBuff(kWill, 60); return true;
    case C::FLAGS_MAGIC_CRYSTAL: b.SetBuff(CharBuffs::CHAR_BUFF_MAG_ATK, 60); return true;
    case C::FLAGS_GOLD_WINE: b.SetBuff(CharBuffs::CHAR_BUFF_ALL, 60); b.SetBuff(kDrunk, 30, 1); return true;
    case C::FLAGS_EGG_WRATH: GameState::State().pvpMode = true; return true;
    case C::FLAGS_BUFF_FOCUS: b.SetBuff(CharBuffs::CHAR_BUFF_FOCUS, 30); return true;
    case C::FLAGS_CLEANSING_CLOTH: b.Cleanse(false); return true;
    case C::FLAGS_ANTIDOTE: sip(); b.CleanseDebuff(CharBuffs::CHAR_DEBUFF_POISON); return true;
    case C::FLAGS_CRYSTAL_SPHERE: {
      const int idx = c.update.pIvren;
      Ivrenhold* s = Shrine(idx);
      if (s && owner) {
        for (int creed = 0; creed < Player::TOTAL_CREEDS; ++creed) {
          if (CreedLevel(*owner, creed) <= 0) continue;
          s->RemoveIvrenholdChars();
          owner->ivrenholdCreed[static_cast<size_t>(idx)] = creed;
          s->InitFromPlayerCreed(*owner, idx);
          s->RefreshChar(*owner);
        }
      }
      return true;
    }
    default:
      if (IsIdol(f)) {
        const int idx = c.update.pIvren;
        if (Ivrenhold* s = Shrine(idx); s && owner) {
          s->Claim(f, *owner);
          owner->ivrenholdCreed[static_cast<size_t>(idx)] = f;
          s->RefreshChar(*owner);
          owner->SetIvrenholdBonuses(owner->zoneEnter);
          owner->WriteCharSave(c);
        }
        return false;
      }
      // Arrows, bolts, stamina, cure and thaw potions, the repair kit,
      // bottles, thrown items, bells, the torch, the heart and the urn: no
      // effect here.
      return true;
  }
}

void PlayerInv::UseUpItem(Character& c, int slot) {
  CharEquipment& eq = c.equipment;
  const bool picked = eq.usePickerConsumableInvIdx >= 0;
  eq.usePickerConsumableInvIdx = -1;
  if (slot < 0) return;
  const int sel = std::clamp(eq.selConsumable, 0, CharEquipment::CONSUMABLE_TOTAL - 1);
  const bool wasSelected = picked ? eq.consumable[static_cast<size_t>(sel)].invIdx == slot : true;
  if (RemoveConsumable(slot, &c, false) && wasSelected && !Holds(eq.consumable[static_cast<size_t>(sel)]))
    SelectNextConsumable(eq);
}

void PlayerInv::FireUseItem(Character& c) {
  CharEquipment& eq = c.equipment;
  if (!owner) return;
  if (eq.usePickerConsumableInvIdx >= 0) {
    // An item chosen in the usable picker: applied as it is, no shrine rule.
    const int slot = UsedSlot(*this, eq);
    const InvLoot* item = GetLoot(slot);
    const LootDef* def = item ? item->GetDef() : nullptr;
    UseUpItem(c, def && ApplyItem(c, *def) ? slot : -1);
    return;
  }
  if (eq.selectedUseRow == 1) return;
  const int slot = SelectedSlot(*this, eq);
  const InvLoot* item = GetLoot(slot);
  const LootDef* def = item ? item->GetDef() : nullptr;
  if (!def) return;
  bool consumed = true;
  const int shrineIdx = c.update.pIvren;
  Ivrenhold* s = Shrine(shrineIdx);
  if (s && owner->prompts.GetIvrenholdClaim(shrineIdx) >= kOwnedClaim && !s->shrine &&
      CreedLevel(*owner, s->creed) <= 0 && IsDarkBuff(def->flags)) {
    // Desecrating another creed's shrine instead of buffing the weapon.
    s->desecrationFrame = 1;
    s->desecrationWave = 1;
    s->desecrationWavesTotal = 3;
    if (s->creed >= 0 && s->creed < Player::TOTAL_CREEDS) owner->creedStanding[static_cast<size_t>(s->creed)] = -1;
    Sound::Play3DSound("desecrate", c.loc, 0);
    QuakeManager::SetQuake(0.85f, c.loc);
    owner->camMgr.ZoomBump(0.5f);
  } else {
    consumed = ApplyItem(c, *def);
  }
  if (consumed) UseUpItem(c, slot);
}

void PlayerInv::FireUseItem(Character& c, Vector2 loc, Vector2 straj) {
  const int slot = UsedSlot(*this, c.equipment);
  const InvLoot* item = GetLoot(slot);
  const LootDef* def = item ? item->GetDef() : nullptr;
  if (!def) {
    c.equipment.usePickerConsumableInvIdx = -1;
    return;
  }
  int type = -1, flags = -1;
  float speed = 0;
  switch (def->flags) {
    case C::FLAGS_FIREPOT: type = ParticleCatalog::FIREPOT; speed = 100; break;
    case C::FLAGS_GRENADA: type = ParticleCatalog::GRENADO; speed = 80; break;
    case C::FLAG_DAGGER: case C::FLAG_POISON_DAGGER: case C::FLAG_FLAME_DAGGER: case C::FLAGS_WOOD_DAGGER:
    case C::FLAGS_POTATO: case C::FLAGS_ROCK:
      type = ParticleCatalog::DAGGER;
      speed = 160;
      flags = def->flags;
      break;
    case C::FLAG_WATERPOT: type = ParticleCatalog::WATERPOT; speed = 100; break;
    case C::FLAGS_BLOOD_POT: type = ParticleCatalog::BLOOD_POT; speed = 100; break;
    default: break;
  }
  if (type >= 0)
    ParticleManager::AddNormalParticle(type, loc, Vector2(straj.X, -straj.Y) * speed, 1, 0, flags, c.ID);
  UseUpItem(c, slot);
}

// --- quick selection -----------------------------------------------------------------

void PlayerInv::NavigateConsumables(Character& c) {
  CharEquipment& eq = c.equipment;
  const CharKeys& k = c.keys;
  if (k.keyDpadUp) Sound::PlaySelect();
  if (!k.keyDpadLeft && !k.keyDpadRight) return;
  const int step = k.keyDpadRight ? 1 : -1;
  auto slotAt = [&eq](int r) -> const EquippedLoot& {
    return r < CharEquipment::CONSUMABLE_TOTAL ? eq.consumable[static_cast<size_t>(r)]
                                               : eq.incantation[static_cast<size_t>(r - CharEquipment::CONSUMABLE_TOTAL)];
  };
  const int start = eq.selectedUseRow == 1 ? CharEquipment::CONSUMABLE_TOTAL + std::clamp(eq.selIncantation, 0, 5)
                                           : std::clamp(eq.selConsumable, 0, 5);
  int r = start;
  for (int i = 0; i < USE_RING; ++i) {
    r = (r + step + USE_RING) % USE_RING;
    usePickerFrame = USE_PICKER_TIME;
    if (owner) owner->auxPickerFrame.fill(0);
    if (Holds(slotAt(r))) break;
  }
  if (r == start || !Holds(slotAt(r))) return;
  if (r < CharEquipment::CONSUMABLE_TOTAL) {
    eq.selectedUseRow = 0;
    eq.selConsumable = r;
  } else {
    eq.selectedUseRow = 1;
    eq.selIncantation = r - CharEquipment::CONSUMABLE_TOTAL;
  }
  Sound::PlaySelect();
  useSlide = step;
}
