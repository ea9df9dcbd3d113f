#pragma once
// Small helpers shared by the AI's source files (CharAI*.cpp).
class Character;
class MonsterDef;
struct Ivrenhold;

namespace aishared {

// Friend-or-foe between two characters.
bool Friends(const Character& a, const Character& b);
// Chests, switches, tripwires, traps and destructible traps.
bool IsChestSwitchOrTrap(const MonsterDef& k);
// The existing character in pool slot idx, or null.
Character* CharAt(int idx);
// The shrine a shrine character belongs to, or null.
Ivrenhold* ShrineOf(const Character& ch);
// The hired slot (0..3) of its shrine that holds the character, -1 none.
int RegisteredSlot(const Character& ch);
// A uniform float in [lo, hi); a whole number in lo..hi (both included).
float RandRange(float lo, float hi);
int RandWhole(int lo, int hi);

}  // namespace aishared
