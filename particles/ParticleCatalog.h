/*
 * Gives each particle type a number and turns that number into the code that runs it. ParticleList
 * stores the number in Particle::type when it spawns a record, then calls Get to find the
 * behaviour for Init, Update and Draw. Particles of one type share a single behaviour object, so
 * whatever differs between two of them has to live in the Particle record. The loaded table sits
 * in ParticleCatalogState, which fills itself from Registered when constructed. Ids run without
 * gaps from 0 to 180 and index the table directly.
 */
#pragma once
// The particle type catalogue: every behaviour id the pools know, and the
// behaviour of each, one shared instance per id built once at start-up.
#include <array>
#include <cstddef>

// A declaration is enough because the table holds only pointers; code that calls a behaviour needs
// BaseParticle.h.
class BaseParticle;
// Defined below the class because its member needs the nested Table type.
struct ParticleCatalogState;

// Spawning and running treat an unknown id differently: AddParticle turns it away with -1, while
// Get falls back to Base, so a loop that meets a bad type still has a behaviour to call. The table
// doesn't own the objects it points to, so a replacement put in by a test must outlive its time
// there.
class ParticleCatalog {
 public:
  // Type ids.
  static constexpr int SMOKE = 0;
  // AddAura may overwrite a live record of this type, so it can vanish before its life runs out.
  static constexpr int FIRE = 1;
  static constexpr int DUST = 2;
  static constexpr int BLOOD_ARC = 3;
  static constexpr int SPURT_SUB = 4;
  // Registered to Hit, which resolves the blow in its Update. The flags carry the melee attack id,
  // so its HitTables row comes from GetAttack and not from GetType.
  static constexpr int HIT = 5;
  static constexpr int GLOB_SUB = 6;
  static constexpr int BONE_DUST = 7;
  static constexpr int SPARK = 8;
  static constexpr int SLASH = 9;
  static constexpr int WOOSH = 10;
  static constexpr int ARROW = 11;
  static constexpr int ARROW_TRAIL = 12;
  static constexpr int SPLASH_NORM = 13;
  static constexpr int WISP = 14;
  static constexpr int ASH = 15;
  static constexpr int PICKUP_GLOW = 16;
  static constexpr int PICKUP_SMOKE = 17;
  // The owner field of this type is no character index. Code that wants the character must go
  // through GetOwnerChar, or a bit with owner 3 would slow down with the hit-stop of character 3
  // and be removed along with that character.
  static constexpr int SMASH_BIT = 18;
  static constexpr int SMASH_SMOKE = 19;
  static constexpr int SMASH_DUST = 20;
  static constexpr int MAGIC_BUILD = 21;
  static constexpr int SPELL_FIRE = 22;
  // Like FIRE, a live record of this type gives up its slot to an aura.
  static constexpr int SPELL_SMOKE = 23;
  static constexpr int MAGIC_SPELL = 24;
  static constexpr int BLOOD_SPELL = 25;
  static constexpr int DOOR_GLOW = 26;
  static constexpr int BLOOD_BUILD = 27;
  static constexpr int ZAP = 28;
  static constexpr int ZAP_ARC = 29;
  static constexpr int DUST_FARM = 30;
  static constexpr int IVRENHOLD_GLOW = 31;
  static constexpr int IVRENHOLD_BEAM = 32;
  static constexpr int BACK_SLIDE_CRASH = 33;
  static constexpr int BACK_BACK_SLIDE_CRASH = 34;
  // AddBackAdditiveParticle sends this type and HEAL_AURA to AddAura, so they can still appear
  // when the pool is full, as long as some slot holds FIRE or SPELL_SMOKE.
  static constexpr int MAGIC_AURA = 35;
  static constexpr int HEAL_AURA = 36;
  static constexpr int HEAL_GLOW = 37;
  static constexpr int STATUE_WISP = 38;
  static constexpr int TENDENCY_BIT = 39;
  static constexpr int ELEMENTAL_BIT = 40;
  static constexpr int ELEMENTAL_DECAY = 41;
  static constexpr int NOVA_SOURCE = 42;
  static constexpr int NOVA_BLAST = 43;
  static constexpr int NOVA_BOLT = 44;
  static constexpr int POISON = 45;
  static constexpr int BODYFIRE = 46;
  static constexpr int FACEBREATH = 47;
  static constexpr int SWORD_RUNE_CIRCLE = 48;
  static constexpr int SWORD_RUNE = 49;
  static constexpr int SWORD_RUNE_GLOW = 50;
  static constexpr int POISON_BARF = 51;
  static constexpr int AXE_LOB = 52;
  static constexpr int FIREPOT = 53;
  static constexpr int FLAME_TRAIL = 54;
  static constexpr int GRENADO = 55;
  static constexpr int GRENADO_TRAIL = 56;
  static constexpr int SPARK_FARM = 57;
  static constexpr int SPARK_GLOW = 58;
  static constexpr int GLOW_SPARK = 59;
  static constexpr int GRENADO_HIT = 60;
  static constexpr int DAGGER = 61;
  static constexpr int WATERPOT = 62;
  static constexpr int REFRACT_SMOKE = 63;
  static constexpr int REFRACT_IVREN_WATER = 64;
  static constexpr int IVREN_WATER = 65;
  static constexpr int REFRACT_HOLY_WATER = 66;
  static constexpr int HOLY_WATER = 67;
  static constexpr int WATER_HIT = 68;
  static constexpr int LIT_BALL_ZAP = 69;
  static constexpr int SORCEROR_BOLT = 70;
  static constexpr int SORCEROR_TRAIL = 71;
  static constexpr int SORCERORY = 72;
  static constexpr int SORCERY_RUNE = 73;
  static constexpr int SORCERY_RUNE_BOLT = 74;
  static constexpr int MEGA_SMASH_FARM = 75;
  static constexpr int MEGA_SMASH_BIT = 76;
  static constexpr int MEGA_SMASH_FARM_SHORT = 77;
  static constexpr int DRAGON_FIRE = 78;
  static constexpr int TAIL_SMASH_FARM = 79;
  static constexpr int DRAGON_FIRE_BIT = 80;
  static constexpr int HOLY_CONE_FARM = 81;
  static constexpr int HOLY_CONE_FARM_BIT = 82;
  static constexpr int HOLY_CONE_BIT = 83;
  static constexpr int DEMON_SPURT = 84;
  static constexpr int DEMON_SPLASH = 85;
  static constexpr int METAL_SPURT = 86;
  static constexpr int DEMON_GLOB = 87;
  static constexpr int GOO_SPURT = 88;
  static constexpr int GOO_SPLASH = 89;
  static constexpr int GOO_GLOB = 90;
  static constexpr int GOLEM_FIRE = 91;
  static constexpr int SCYTHE = 92;
  static constexpr int SCYTHE_TRAIL = 93;
  static constexpr int POTS_FIRE = 94;
  static constexpr int POTS_POISON = 95;
  static constexpr int POTS_FIRE_CHASERS = 96;
  static constexpr int POTS_AUX = 97;
  static constexpr int POTS_AUX_GAS = 98;
  static constexpr int HOOK = 99;
  static constexpr int FLAME_JET = 100;
  static constexpr int BUILD_GLOW = 101;
  static constexpr int BUILD_GLOW_BIT = 102;
  static constexpr int BUILD_GLOW_BLAST = 103;
  static constexpr int AURA_FARM = 104;
  static constexpr int AURA_FARM_BIT = 105;
  static constexpr int WILD_FIRE = 106;
  static constexpr int ROT_WOOD_BIT = 107;
  static constexpr int BLUNDER_SHOT = 108;
  static constexpr int BLUNDER_BIT = 109;
  static constexpr int MUZZLE_FLASH = 110;
  static constexpr int BLUNDER_RAIN_FARM = 111;
  static constexpr int GOLD = 112;
  static constexpr int OBELISK_GLOW = 113;
  static constexpr int GOLD_GLOW = 114;
  static constexpr int POISON_FIRE = 115;
  static constexpr int LAVA_BARF = 116;
  static constexpr int BOLT = 117;
  static constexpr int SPELL_BLADE = 118;
  static constexpr int FLAME_BLADE_TRAP = 119;
  static constexpr int GOLEM_SPARK = 120;
  static constexpr int TORCH_SPARK = 121;
  static constexpr int BRAIN_BIT = 122;
  static constexpr int EGG = 123;
  static constexpr int RUNE_GLOW = 124;
  static constexpr int JUMP_GLOW = 125;
  static constexpr int FLINT_SHOT = 126;
  static constexpr int HIT_NUMBER = 127;
  static constexpr int MAGIC_SPRAY = 128;
  static constexpr int BLOOD_TRAIL = 129;
  static constexpr int DEMON_BLOOD_TRAIL = 130;
  static constexpr int DESECRATION_GLOW = 131;
  static constexpr int DESECRATION_BIT = 132;
  static constexpr int HANG_IDEA = 133;
  static constexpr int EYE_GLOW = 134;
  static constexpr int REFRACT_CAVE_TRICKLE = 135;
  static constexpr int CANDLE = 136;
  static constexpr int AIR_WOOSH = 137;
  static constexpr int ROTAT_AIR_WOOSH = 138;
  static constexpr int PRIEST_TRAP = 139;
  static constexpr int PRIEST_TRAP_FARM = 140;
  static constexpr int BLOCK_GLOW = 141;
  static constexpr int BOULDER = 142;
  static constexpr int MEGA_SMASH_FARM_FAST = 143;
  static constexpr int GAS_BLAST_FARM = 144;
  static constexpr int GAS_BLAST_BIT = 145;
  static constexpr int BLOOD_SPRAY = 146;
  static constexpr int DEMON_BLOOD_SPRAY = 147;
  static constexpr int REFRACT_SPRAY = 148;
  static constexpr int BLUEZAP_BUILD = 149;
  static constexpr int BLUEZAP_ZAP = 150;
  static constexpr int BLUENOVA = 151;
  static constexpr int BLUENOVA_TRAIL = 152;
  static constexpr int BLUENOVA_EXPLODE = 153;
  static constexpr int NIGHTMARESCREAM_FARM = 154;
  static constexpr int NIGHTMARESCREAM_BIT = 155;
  static constexpr int NAMEBLADE = 156;
  static constexpr int NAME_VOID_FARM = 157;
  static constexpr int NAME_VOID_BIT = 158;
  static constexpr int NAME_VOID_ZAP = 159;
  static constexpr int CLOAK_BLADE_FARM = 160;
  static constexpr int CLOAK_BLADE = 161;
  static constexpr int BLOOD_MAGIC_TRAIL = 162;
  static constexpr int WATER_SPLASH = 163;
  static constexpr int WATER_SPLASH_BIT = 164;
  static constexpr int SPELL_WORD = 165;
  static constexpr int SPELL_WORD_FARM = 166;
  static constexpr int REFRACT_ARC_SPRAY = 167;
  static constexpr int END_WATER_SPLASH = 168;
  static constexpr int END_WATER_SPLASH_BIT = 169;
  static constexpr int GUIDE_DOOR = 170;
  static constexpr int GUIDE_DOOR_BIT = 171;
  static constexpr int MEGA_SMASH_FARM_TALL = 172;
  static constexpr int FAST_MEGA_SMASH_BIT = 173;
  static constexpr int BLOOD_POT = 174;
  static constexpr int BLOOD_HIT = 175;
  static constexpr int TORTURE_SMASH = 176;
  static constexpr int TORTURE_SMASH_BIT = 177;
  static constexpr int STARFALL_FARM = 178;
  static constexpr int UPGRADE_AURA = 179;
  static constexpr int SMASH_SPARK = 180;
  // One past the highest id, SMASH_SPARK at 180. A new type would take id 181 and raise this to
  // 182; without the raise AddParticle would refuse it and Get would answer with the base
  // behaviour.
  static constexpr int TOTAL_TYPES = 181;
  // Sizes Table and bounds the id checks in Get, AddParticle and AddAura. It counts types, unlike
  // ParticleList::TOTAL_PARTICLES, which is a pool size of 512.
  static constexpr int TOTAL_PARTICLES = TOTAL_TYPES;

  // A behaviour for every type id (shared instances that live as long as
  // the program).
  using Table = std::array<BaseParticle*, TOTAL_PARTICLES>;
  // The table of every type's own behaviour. Types whose effect is not built
  // yet use the base behaviour (no drawing; a record that sets no life is
  // freed on its first update).
  static Table Registered();
  // The loaded table: every type's own behaviour until a test replaces one.
  static ParticleCatalogState& State();

  // Fills the table again (from Game1::Initialize; safe to call again).
  static void Init();
  // The behaviour of `type`: the base behaviour for an id outside the
  // catalogue or with no entry.
  static BaseParticle& Get(int type);
  // The same from `table`, the loaded table read once by a loop over many
  // particles.
  static BaseParticle& Get(const Table& table, int type) {
    // The range test comes first so that a bad id never indexes the array: 180 reads the last
    // entry, while -1 and 181 give null.
    BaseParticle* const behaviour = type >= 0 && type < TOTAL_PARTICLES ? table[static_cast<size_t>(type)] : nullptr;
    // A bad id and a null entry both end at the base behaviour, so callers can use the result
    // without a null test.
    return behaviour ? *behaviour : Base();
  }
  // The base behaviour.
  static BaseParticle& Base();
  // The character a particle of this type belongs to, from its owner field:
  // the owner, except for breakable debris, whose owner field holds the
  // material of its prop (its sound) and never names a character (-1).
  static constexpr int GetOwnerChar(int type, int owner) { return type == SMASH_BIT ? -1 : owner; }
};

// Because the member fills itself on construction, Get has a full table to read even before Init
// has run.
struct ParticleCatalogState {
  ParticleCatalog::Table particle = ParticleCatalog::Registered();
  // Compares pointers entry by entry: two states are equal when each id maps to the same object,
  // whatever those objects contain.
  bool operator==(const ParticleCatalogState&) const = default;
};
