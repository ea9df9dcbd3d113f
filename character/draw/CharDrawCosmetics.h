#pragma once
// The drawing companion of an equipped character for its face and carried
// things: mouth, eyes and brows, the shield on the arm or the back, the
// weapon slung on the back, the quick-use item at the belt, the cape mesh
// call, and the weapon charm dangling from the weapon on a short rope.
//
// Arguments follow the body drawing: `location` the part's screen point,
// `rotation` its drawn rotation, `scaling` its drawn (halved) scale, `flip`
// true when the body sprite is drawn as authored. Body art (mouth, eyes,
// brows) is mirrored when `flip` is false; item art (shields, the slung
// weapon, the belt item) when `flip` is true.
#include <array>
#include <memory>

#include "platform/math/Color.h"
#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

class Character;
class CharRope;
class LootDef;
class MonsterDef;
class XTexture;

struct CharDrawCosmeticsContent;

class CharDrawCosmetics {
 public:
  // The current content's sheet scans.
  static CharDrawCosmeticsContent& Content();

  CharDrawCosmetics();
  ~CharDrawCosmetics();
  CharDrawCosmetics(const CharDrawCosmetics&) = delete;
  CharDrawCosmetics& operator=(const CharDrawCosmetics&) = delete;

  Character* c = nullptr;
  // The charm rope, made on first use.
  std::unique_ptr<CharRope> weaponRope;
  // World point where the charm hangs from the weapon (the rope's anchor).
  Vector2 weaponRopeVec{};
  // The first five rope points, in rope units, as of the last key pose.
  std::array<Vector2, 5> charmVec{};

  // The face at body cells 0..4.
  void DrawEyesAndMouth(int partIdx, Vector2 location, bool flip, Color color, float rotation, Vector2 scaling);
  // The cape mesh of the worn armour (surcoat: the second cloth).
  void DrawCape(float alpha, float gore, bool tint, bool fore, bool foreOnly, bool surcoat);
  // The shield on the arm (body cells 16 and 17 and as asked).
  void DrawFrontShield(bool needsFrontShield, float rotation, int partIdx, bool flip, Vector2 location, Color color,
                       Vector2 scaling);
  // The shield on the back.
  void DrawBackShield(bool needsBackShield, float rotation, bool flip, Vector2 location, Color color,
                      Vector2 scaling, int partIdx);
  // The main weapon slung on the back; `loc` is the character's screen
  // foot point: on the ground the blade is cut at the feet line.
  void DrawBackWeap(float rotation, bool flip, int partIdx, Vector2 location, Vector2 scaling, float weaponGore,
                    float weaponElem, bool dyingBossMode, float gore, const MonsterDef* mDef, Vector2 loc,
                    Color color, int weaponElemType, float scale);
  // The selected quick-use item at the belt (b: part brightness).
  void DrawConsumable(int partIdx, int consumableIdx, bool flip, Vector2 location, Vector2 scaling, float rotation,
                      float b, float alpha);
  // Places and draws the charm of a weapon cell.
  void CheckWeaponCharm(int wType, int wIdx, int wSpecial, int wFlags, float scale, float rotation,
                        Vector2 location, bool flip, float alpha, Vector2 partScaling, bool backWeap);
  // Sets the charm's anchor, making the rope on first use.
  void SetWeaponRopeVec(Vector2 v);
  // Steps the charm rope toward its anchor (every animation update).
  void UpdateRope(float frameTime);

  // --- pieces, exposed for tests ---

  // Mouth scaling for a mouth shape: 1 halves, 2 sets X to 0.5, 3 halves Y,
  // 4 takes three quarters.
  static Vector2 MouthScaling(int mouthShape, Vector2 scaling);
  // The lid cell over eye cell partIdx for a blink frame, -1 when open.
  static int LidCell(float blinkFrame, int partIdx);
  // Source rectangle of item icon n in the item atlas.
  static Rectangle ItemIconRect(int n);
  // Whether a main-hand weapon type is slung on the back.
  static bool IsSlung(int weaponType);
  // The slung weapon's source rectangle and origin after the feet-line cut
  // (tipY beyond footY): a reversed weapon loses its left part, another its
  // right part.
  static void ClipAtFeet(Rectangle& src, Vector2& origin, float scalingX, float rotation, bool flip, bool reversed,
                         Vector2 location, float footY);
  // The charm's glow flag for a charm definition (-1 none).
  int CharmGlow(const LootDef& charm) const;
  // Charm offset for a weapon cell (before scaling), false when the cell
  // carries no charm.
  static bool CharmOffset(int wType, int wIdx, int wSpecial, int wFlags, Vector2& v);

  // Cached scans of a sheet (rebuilt when the sheet changes).
  static int EyebrowCell(const XTexture* sheet, int partIdx);
  struct CapeCells {
    int image = -1, extra[3] = {-1, -1, -1}, second = -1, surcoat = -1;
    bool operator==(const CapeCells&) const = default;
  };
  static const CapeCells& FindCapeCells(const XTexture* sheet);

 private:
  void DrawCharm(Vector2 charmLocation, float rotation, const LootDef& charm, float scale, float alpha);
  void DrawCharmGlow(Vector2 at, int glow, float scale, float alpha);
  void CreateCharmParticles(Vector2 world, int glow);
  const LootDef* ChooseShield(bool& drawIt, bool needs) const;
};

// What each sheet's cells hold for the face and the cape, scanned once per
// sheet and kept until the sheet's cell table changes (the last 32 sheets).
struct CharDrawCosmeticsContent {
  struct SheetScan {
    const XTexture* sheet = nullptr;
    const void* cells = nullptr;
    size_t count = 0;
    CharDrawCosmetics::CapeCells cape;
    std::array<int, 5> eyebrow{-1, -1, -1, -1, -1};
    bool operator==(const SheetScan&) const = default;
  };
  std::array<SheetScan, 32> scans;
  // The scan the next new sheet takes.
  size_t nextScan = 0;
  bool operator==(const CharDrawCosmeticsContent&) const = default;
};
