#pragma once
// The per-attack values hit resolution reads: one row per melee attack id
// (carried in a HIT particle's flags) and one row per other particle type
// that can touch a character. Ids and types without a row never hit.
#include <cstdint>
#include <span>

class HitTables {
 public:
  // Shape tests (HitShapes).
  static constexpr int SHAPE_NONE = 0;
  static constexpr int SHAPE_SWEEP = 1;
  static constexpr int SHAPE_SEGMENT = 2;
  static constexpr int SHAPE_LINE = 3;
  static constexpr int SHAPE_CROSSES = 4;
  static constexpr int SHAPE_POINT = 5;
  static constexpr int SHAPE_OFFSET_POINT = 6;
  static constexpr int SHAPE_RING_40 = 7;
  static constexpr int SHAPE_RING_80 = 8;
  static constexpr int SHAPE_RADIUS_500 = 9;
  static constexpr int SHAPE_RADIUS_350 = 10;

  // Hit effect groups of the melee ids.
  static constexpr int EFFECT_NONE = 0;
  static constexpr int EFFECT_SLASH_ARC = 1;
  static constexpr int EFFECT_THRUST = 2;
  static constexpr int EFFECT_BLUNT = 3;
  static constexpr int EFFECT_WHIP = 4;
  static constexpr int EFFECT_PUNCH = 5;
  static constexpr int EFFECT_KICK = 6;
  static constexpr int EFFECT_SHIELD_SMASH = 7;

  // Notes of the melee ids (bits).
  static constexpr uint32_t N_VERTICAL = 1u << 0;       // the sweep reaches vertically
  static constexpr uint32_t N_THRUST = 1u << 1;         // the sweep ends at the particle
  static constexpr uint32_t N_REVERSED_ARC = 1u << 2;   // the slash arc is mirrored
  static constexpr uint32_t N_HAMMER_SOUND = 1u << 3;
  static constexpr uint32_t N_AIR_COMBO = 1u << 4;
  static constexpr uint32_t N_SPIN_JUGGLE = 1u << 5;
  static constexpr uint32_t N_GIB_RING_ONLY = 1u << 6;  // a kill gibs only with the bloody ring
  static constexpr uint32_t N_NO_CAP = 1u << 7;         // never gib mode 1
  static constexpr uint32_t N_BREAK_SWEPT = 1u << 8;    // breakables tested along the swing
  static constexpr uint32_t N_SIDE_OF_OWNER = 1u << 9;  // direction by the victim's side of the owner

  // Parry column of the type table.
  static constexpr int PARRY_NO = 0;
  static constexpr int PARRY_YES = 1;
  static constexpr int PARRY_REFLECT = 2;  // reflected while the victim wears the reflect ring

  // Gib column of the type table.
  static constexpr int GIB_NO = 0;
  static constexpr int GIB_YES = 1;
  static constexpr int GIB_FLAGS_0_1 = 2;  // only with flags 0 or 1

  struct AttackRow {
    int id;
    float blade;    // bladed fraction of the physical damage
    int big;        // HitManager::BIG_HIT_*
    bool parry;     // a parry window stops it
    float poise;    // block poise multiplier
    int shape;      // SHAPE_*
    int effect;     // EFFECT_*
    uint32_t notes; // N_*
    bool Has(uint32_t n) const { return (notes & n) != 0; }
  };

  struct TypeRow {
    int type;
    int shape;  // SHAPE_*
    bool once;  // one hit per victim per swing
    float blade;
    int parry;  // PARRY_*
    int big;    // HitManager::BIG_HIT_*
    // The hit effect: a sound cue (null none), played also when blocked or
    // parried when soundAlways; blood (MakeBloodSplash), also when blocked or
    // parried when bloodAlways; effectFlags > -1 limits the effect to
    // particles with those flags.
    const char* sound;
    bool soundAlways;
    bool blood;
    bool bloodAlways;
    int effectFlags;
    int gib;          // GIB_*
    bool breakables;  // breakables struck at the particle
  };

  // The row of a melee attack id, null when the id never hits.
  static const AttackRow* GetAttack(int id);
  // The row of a particle type, null when the type never touches a
  // character (HIT has no type row: its rows are by attack id).
  static const TypeRow* GetType(int type);

  // The whole tables (tests, tools).
  static std::span<const AttackRow> AttackRows();
  static std::span<const TypeRow> TypeRows();

  // The blade fraction of a particle: by attack id for HIT, by type
  // otherwise (daggers with flags 94 and 95 are blunt); 0 where not listed.
  static float GetBladeFac(int type, int flags);
};
