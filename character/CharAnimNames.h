#pragma once
// The animation names a character with equipment actually plays for a
// generic request ("attack", "run", "block", "parry", "roll", ...), by main
// weapon type, grip, whether the off-hand slot holds something, load class
// and shrine work. Every variant name is built once, on first use, into
// fixed tables; a lookup is an index, never string building.
#include <string_view>

namespace CharAnimNames {

// The generic names that weapon variants replace.
enum Generic : int {
  ATTACK, FATK, STRONG, FSTRONG, EXECUTE,
  IDLE, RUN, RUNSTART, RUNEND,
  BLOCKIN, BLOCKOUT, BLOCK, BLOCKADV, BLOCKRET, BLOCKABS,
  JUMP, FLY, STAGGER, PARRY,
  TOTAL_GENERIC
};

// Index of a generic name, -1 for any other name.
int GenericIdx(std::string_view name);

// The variant of generic name `g` for a main weapon of `weaponType`
// (0..20), held with both hands or one, with or without something in the
// off-hand slot; empty when the name stays as it is. `talkMouth` is set for
// the staff attacks, which move the mouth.
std::string_view WeaponVariant(int weaponType, bool twoHanded, bool offHandUsed, int g, bool* talkMouth = nullptr);

// Everything a character with active equipment needs to resolve a name.
struct EquippedState {
  int weaponType = -1;     // main weapon type; -1 without a usable main weapon
  bool twoHanded = false;  // the current loadout's grip
  bool offHandUsed = false;
  int weightClass = 0;     // CharStats::WEIGHT_*
  bool shrineWorker = false;
  bool shrineSits = false;  // a shrine worker whose idle is "sit"
};

// The full resolution for a character of an NPC-type kind with active
// equipment: overburdened runs, bare-handed attacks, shrine work or the
// weapon variant, then the roll by load class.
std::string_view ResolveEquipped(std::string_view name, const EquippedState& s, bool* talkMouth = nullptr);

}  // namespace CharAnimNames
