#pragma once
// The skeletal drawing of one character. A pose of the character's
// definition is a list of sprite parts; the drawing blends the pose toward
// the next keyframe's pose in stepped increments (the skeleton pass),
// mirrors it by facing and draws the parts back to front, dressing body
// parts of equipped characters with their clothes. The art is authored
// facing left.
//
// Drawing runs inside the open alpha batch of the render pass
// (SpriteTools::State().sprite) and allocates nothing per character.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/SheetHandle.h"
#include "character/draw/CharDrawCosmetics.h"
#include "character/draw/CharDrawEffects.h"
#include "character/gibs/CharGib.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

class Animation;
class CharCloth;
class CharRope;
class CharDef;
class CharTorch;
class Character;
class Frame;
class KeyFrame;
struct Part;

struct CharDrawContent;

class CharDraw {
 public:
  // The current content's sheet lookups.
  static CharDrawContent& Content();

  static constexpr int SPECIAL_COSMETIC_MODE_NONE = 0;
  static constexpr int SPECIAL_COSMETIC_MODE_HIDE_HELM = 1;
  static constexpr int SPECIAL_COSMETIC_MODE_HELM_HAIR = 2;
  static constexpr int SPECIAL_COSMETIC_MODE_HELM_BEARD = 3;
  static constexpr int SPECIAL_COSMETIC_MODE_NAMELESS = 4;

  // Part index ranges of a pose.
  static constexpr int PART_BODY_END = 256;
  static constexpr int PART_WEAPON = 256;
  static constexpr int PART_SWOOSH = 288;
  static constexpr int PART_SWOOSH_END = 292;
  static constexpr int PART_OFFHAND = 384;
  static constexpr int PART_OFFHAND_END = 512;
  static constexpr int PART_MARKER = 1000;
  static constexpr int PART_ACTOR = 2000;

  // Markers.
  static constexpr int MARKER_BOSS_CHILD_FIRST = 1098;
  static constexpr int MARKER_BOSS_CHILD_LAST = 1103;
  static constexpr int MARKER_HAZE = 1154;
  static constexpr int MARKER_NOOSE = 1171;
  static constexpr int MARKER_NOOSE_STILL = 1172;
  static constexpr int MARKER_CANDLE = 1175;

  // Below this world Y a player's hero starts tipping over (the fall out of
  // the world).
  static constexpr float FALL_TIP_Y = 49900;
  // How long a lantern bearer keeps the green-lantern light on after it was
  // last seen in the middle of the view (s).
  static constexpr float GREEN_LANTERN_HOLD = 1;

  CharDraw();
  ~CharDraw();
  CharDraw(const CharDraw&) = delete;
  CharDraw& operator=(const CharDraw&) = delete;

  Character* c = nullptr;
  // Mean screen position of the body parts drawn last frame.
  Vector2 drawCenter{};
  // Body sheet of the kind (Textures index).
  int texIdx = 0;
  // Cape and charm meshes need a redraw.
  bool updateCape = false, updateCharm = false;
  int specialCosmeticMode = SPECIAL_COSMETIC_MODE_NONE;
  // Consumable shown in the hand, -1 none.
  int consumableIdx = -1;
  // Gib pieces: a part whose piece exists is not drawn with the body.
  CharGib charGib;
  // Flame trail of a held torch, created when a torch first burns.
  std::unique_ptr<CharTorch> charTorch;
  // Cape, scarf or coat cloths (the second for two-cloth armour), created
  // on first use.
  std::array<std::unique_ptr<CharCloth>, 2> charCloth;
  // The rope of a hanged pose, made when a rope cell is first drawn; the
  // animation's `rope` points at it until the character is initialised.
  std::unique_ptr<CharRope> hangRope;
  // Companions drawing glows, lights, faces and carried things.
  CharDrawEffects charDraweffects;
  CharDrawCosmetics charDrawCosmetics;

  // Last swoosh part drawn (read by the attack code).
  int swooshDraw = -1;
  float swooshSize = 0;
  Vector2 swooshLoc{};
  float swooshRotation = 0;
  bool swooshFlip = false;
  // Blood and elemental glow on the weapon.
  float weaponGore = 0, weaponElem = 0;
  int weaponElemType = 0;
  Vector2 lanternLoc{};
  // Lean or hover tilt of the current pose.
  float angle = 0;
  // Index of the last non-empty part seen by the skeleton pass.
  int partCount = 0;
  float nooseFrame = 0;

  // Draws the owner with its feet at screen point `screenLoc` on plane 0,
  // with the gore amount of its current animation.
  void Draw(Vector2 screenLoc, bool dyingBossMode);
  // The same at a given scale (portraits, previews, held characters).
  void Draw(Vector2 loc, float scale, bool dyingBossMode);
  void Draw(Vector2 loc, float scale, float gore, bool dyingBossMode);
  // Draws one pose of a definition. `face` is 1 for a character facing
  // left (1 - the character's facing); `nextIdx` is the pose to blend
  // toward, -1 none; `actorDraw` marks a character drawn as another's part.
  void Draw(CharDef& cDef, Vector2 loc, int face, float scale, int frameIdx, int nextIdx, bool actorDraw,
            float gore, bool tint, bool veskTint, bool dyingBossMode);

  // Asks for the sheets the owner's look can show (its body and, dressed,
  // every layer of its outfit, its face, the items of both loadouts and,
  // for a player, the torch it can light) so that they stream in before the
  // first draw that shows them: the hero at the start of play, a preview
  // about to change. True once none of them can still arrive: each is in,
  // or failed to load. `watched`: a player is looking at this look (the
  // hero, the preview of the chosen option), so its sheets stream before
  // those asked for ahead.
  bool RequestSheets(bool watched = false) const;
  // Asks for the owner's look (RequestSheets) ahead of the draw that first
  // shows it, until none of its sheets can still arrive (a storage job
  // holds new streaming off meanwhile); true then. A new spawn, a new
  // outfit, hair, beard, body or held item is a new look. The pool asks for
  // the looks of the players' neighbourhood (CharMgr::AskForLooks), and a
  // list for the looks it is about to show; `watched` as for RequestSheets
  // (the players' own looks are).
  bool AskForLook(bool watched = false);
  // The current look was asked for and all of it came in (or failed).
  bool LookAsked() const;

  // Draws the current pose as the currency silhouette (the tint effect
  // started for it), then hands back a plain alpha batch.
  void DrawVeskTint(Vector2 loc, float scale);

  // The floating bars over a monster: health with its trailing ghost, in
  // the monster-info debug mode stamina, the ticks to the next attack, and
  // the damage summed while the bar shows.
  struct HPBars {
    bool shown = false;
    Vector2 at{};          // screen point the bars hang from
    float alpha = 0;       // bar alpha (hpAlpha)
    float hp = 0, ghost = 0;  // bar lengths of 100 px
    bool stamina = false;     // the stamina bar shows (monster-info mode)
    float sp = 0;
    float attack = -1;  // ticks to the next attack x 5 (at most 100), -1 none
    float damage = 0;   // damage summed while the bar shows, at least 1
  };
  HPBars GetHPBars() const;
  void DrawHP();

  // The skeleton pass: blends `frame` toward `next` by the stepped progress
  // of cFrame ticks into `keyFrame` and places the children.
  void UpdateLerpedSkeleton(const Animation& animation, const KeyFrame& keyFrame, float cFrame, Frame& frame,
                            const CharDef& cDef, const Frame* next, int face);

  // --- pieces of the drawing, exposed for the tools and tests ---

  // The pose of keyframe `key` of animation `anim`: false when either is
  // missing. frameIdx is the key's pose (negative read as 0); nextIdx the
  // pose to blend toward (the next key's, or key 0's when the next key has
  // no positive duration) for a blending key, else -1.
  static bool GetPose(const CharDef& cDef, int anim, int key, int& frameIdx, int& nextIdx);
  // Whether the character's current pose has a part that draws whoever
  // holds it (false when it has no pose).
  static bool PoseShowsHolder(const Character& ch);
  // Blend progress of cFrame ticks into a key of `duration` ticks. Smooth
  // blending (traps, slides) is cFrame / duration, at most 1; otherwise it
  // is stepped to whole ticks, and to pairs of ticks for keys longer than
  // 8; a held charge steps in twelfths.
  static float GetProgress(float cFrame, int duration, bool smooth, bool chargeHeld);
  // Whether a part of this flip is drawn as authored (unmirrored) for face.
  static bool DrawsUnmirrored(int face, int flip) { return (face == 1) == (flip == 0); }
  // Screen placement of a part at pose location `partLoc` and rotation
  // `partRot`: loc + partLoc x scale with X mirrored and rotation negated
  // for face 0. A NaN component of the result counts as 0.
  static Vector2 PlaceLoc(Vector2 partLoc, Vector2 loc, float scale, int face);
  static float PlaceRotation(float partRot, int face) { return face == 0 ? -partRot : partRot; }
  // Whether a character standing at screen point `loc` lies off the screen
  // for a box of boxW x boxH (left of -boxW, feet above the top, right of
  // the width + boxW, or below the height + boxH).
  static bool IsCulled(Vector2 loc, float boxW, float boxH, Vector2 screenSize);
  // Whether the owner is drawn dressed (active equipment on a "skin" kind).
  bool IsEquipped() const;
  // The body sheet: the skin catalogue's sheet for an equipped character's
  // skin and body class, else (or when the catalogue has none) `texIdx`.
  int GetBodySheet() const;
  // The console line a player asks for with the left-stick click while the
  // coordinates show: "new Vector2(X" "f, " "Yf),".
  static std::string CoordsLine(Vector2 world);
  // Whether the second cloth of two-cloth armour goes behind the body: the
  // later foot of the pose (in part order) is the forward one (facing left,
  // face 1, forward is toward smaller X).
  static bool SecondClothBehind(int face, float firstFootX, float laterFootX) {
    return face == 1 ? laterFootX < firstFootX : laterFootX > firstFootX;
  }

 private:
  struct Ctx;
  // Stepped progress of the last skeleton pass; root parts blend by it.
  float progress_ = 0;
  // Parts that hang from the animation's rope in the last skeleton pass
  // (bit per part); they keep the rope's rotation.
  uint32_t ropeParts_ = 0;
  // The overlay layers last drawn with every sheet in (sheet indices, kinds
  // and colours), for the character whose spawn serial it holds: while a
  // new outfit's sheets stream in, this look stays on screen in place of
  // the loading sign.
  struct ShownLayers {
    static constexpr int MAX = 6;
    int serial = -1;  // -1: nothing drawn complete yet
    int body = -1;    // the body sheet
    int layers = 0;
    std::array<int, MAX> sheet{};
    std::array<int, MAX> kind{};
    std::array<Color, MAX> color{};
    bool bootsLayer = false;
  } shownLayers_;
  // Keeps x's layers as the shown look, or puts the shown look into x when
  // its sheets are all in; false when there is none to put.
  void KeepShownLayers(const Ctx& x, int bodySheet);
  bool UseShownLayers(Ctx& x) const;
  // What picks the sheets of a look: the last one whose sheets all came in
  // is kept, so that a look is asked for until then and not after.
  struct Look {
    int serial = -1;  // -1: no look asked for yet
    int body = -1;
    bool dressed = false;
    int cosmeticMode = 0;
    int hair = 0, beard = 0, skin = 0, skinClass = 0;
    std::array<int, 4> armour{};
    std::array<int, 12> held{};
    bool operator==(const Look&) const = default;
  } askedLook_;
  Look CurrentLook() const;

  bool HoldsTorch() const;
  void SetOverlayLayers(Ctx& x) const;
  void FindHandPart(Ctx& x) const;
  // Draws the off-hand weapon in the hand; returns its drawn rotation.
  float DrawHandWeapon(const Ctx& x, int i, const Part& p, Vector2 ploc, float rot, Vector2 drawn,
                       bool unmirrored) const;
  void PartColor(const Ctx& x, int i, float& v, float& a) const;
  void DrawPart(Ctx& x, int i);
  // Screen placement of part i: point, rotation, scale (before halving) and
  // whether the sprite is drawn as authored.
  void Place(const Ctx& x, int i, Vector2& ploc, float& rot, Vector2& pscale, bool& unmirrored) const;
  void DrawBody(Ctx& x, int i, const Part& p, Vector2 ploc, float rot, Vector2 pscale, bool unmirrored);
  void DrawWeapon(Ctx& x, int i, const Part& p, Vector2 ploc, float rot, Vector2 drawn, bool unmirrored);
  void DrawOffhand(Ctx& x, const Part& p, Vector2 ploc, float rot, Vector2 drawn, bool unmirrored);
  void DrawActor(Ctx& x, const Part& p, Vector2 ploc, bool unmirrored);
  void DrawMarker(Ctx& x, const Part& p, Vector2 ploc, float rot, Vector2 drawn);
  void DrawShadow(Vector2 loc, float scale);
  void DrawTorchFlame(Ctx& x, const Part& p, Vector2 ploc, float weaponRot, Vector2 drawn, bool unmirrored);
  void SetBackItems(Ctx& x) const;
  // Capes and robes: what the armour wears, and the cloths set at their
  // anchors before the parts are drawn.
  void SetCloth(Ctx& x);
  void DrawCapeAt(Ctx& x, bool fore, bool surcoat);
  void FeedRobe(Ctx& x, int i, const Part& p, Vector2 ploc, float a);
  void DrawBackItems(Ctx& x);
  void DrawBodyFlag(Ctx& x, int flag, Vector2 ploc, float& rot, Vector2 drawn, bool unmirrored, float v, float a);
  void DrawStrands(Ctx& x, int flag, Vector2 ploc, float rot, Vector2 drawn, bool unmirrored, float v, float a);
  void DrawCoords(const Ctx& x) const;
  void SetLegs(Ctx& x, int face);
  void DrawLantern(const Ctx& x, Vector2 ploc, float rot);
  void DrawLoadingSign(Vector2 loc, float scale) const;
};

// The shared sheets characters draw from, looked up once per sheet list.
struct CharDrawContent {
  SheetHandle sprites{"sprites"};
  SheetHandle swooshes{"swooshes"};
  SheetHandle consumables{"consumables"};
  bool operator==(const CharDrawContent&) const = default;
};
