#pragma once
// Tables shared between the parts of the builder: the humanoid body plan (used
// by the character definitions and by the body sheets), the item sheets, and
// the look of every character definition.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Image.h"
#include "platform/math/Color.h"
#include "platform/math/Rectangle.h"

class Map;

class Map;
struct Rectangle;

class CharDef;
class Frame;
class MonsterDef;
class LootDef;
struct SmashDef;

struct DialogNode;
struct Glyph;
struct NodeOption;
struct NPCDialog;
class MonsterDef;

namespace demo {

class Canvas;
class SheetBuilder;

// --- the humanoid body -----------------------------------------------------
//
// Character art is authored facing left and drawn at half the size of its
// sheet pixels, so a sheet holds every body cell at twice its size in world
// units. Cell ids follow what the drawing code expects: the face at 0..4
// (eyes, mouth and hair are drawn over them); the neck and chest below 12
// (aiming turns them a little); one torso cell in 12..17, the belly, whose
// pivot at the waist carries the cape, the belt item and the slung weapon
// and back shield; the hips at 37 (a reversed leg flips it; a player's light
// glows there); the thighs at 39 and 40 (the robe's hip points), the shins at
// 41 and 42 (its knees) and the feet at 43 and 44; the off-hand arm 18, 20,
// 24, 25 (the torch pose turns these) and the weapon arm 19, 21, 22, 23.
enum BodyCell : int {
  CELL_HEAD = 0,
  CELL_HEAD_UP = 1,
  CELL_HEAD_DOWN = 2,
  CELL_HEAD_HURT = 3,  // (cell 4, the last face cell, is not used: its eye lid shares a cell with a mouth)
  CELL_NECK = 5,
  CELL_CHEST = 6,
  CELL_BELLY = 12,
  CELL_HIPS = 37,
  CELL_BACK_THIGH = 39,
  CELL_FRONT_THIGH = 40,
  CELL_BACK_SHIN = 41,
  CELL_FRONT_SHIN = 42,
  CELL_BACK_FOOT = 43,
  CELL_FRONT_FOOT = 44,
  CELL_OFF_UPPER = 18,
  CELL_MAIN_UPPER = 19,
  CELL_OFF_FORE = 20,
  CELL_MAIN_FORE = 21,
  CELL_MAIN_FIST = 22,
  CELL_MAIN_OPEN = 23,
  CELL_OFF_FIST = 24,
  CELL_OFF_OPEN = 25,
  CELL_WEAPON = 30,  // a monster's own weapon (characters without equipment)
  CELL_SHIELD = 31,  // a monster's own shield
};

// Which colour of the palette a body cell takes.
enum BodyRole { ROLE_SKIN, ROLE_SHIRT, ROLE_TROUSERS, ROLE_BOOTS, ROLE_METAL, ROLE_WOOD };

struct BodyCellDef {
  int cell;
  const char* name;
  float w, h;    // world units (the sheet draws twice this)
  float px, py;  // pivot from the top-left, world units
  BodyRole role;
};

// Every body cell of a humanoid sheet.
const std::vector<BodyCellDef>& BodyCells();

// Colours of one character's body sheet.
struct Palette {
  Color skin, shirt, trousers, boots, metal, wood, outline;
};

// --- character definitions -------------------------------------------------

struct CharLook {
  std::string def;    // definition name (character/data/<def>.zsx)
  std::string sheet;  // its body sheet
  float size;         // pose scale (1 = the hero's proportions)
  Palette palette;
  // Sheet pixels per world unit: 2 draws at full detail (the hero, the
  // soldier); 1 keeps the many monster sheets small, their parts scaled up.
  int sheetScale;
};

// The look of all 103 definitions in definition order; "skin" uses the sheet
// of the same name.
const std::vector<CharLook>& CharLooks();

// Chests, the knight's pack and levers are drawn as the things they are, on
// sheets of their own (PropLooks.cpp): pose 0 shut or at rest, 1 half way,
// 2 open or pulled.
bool IsPropLook(std::string_view def);
Frame PropFrame(std::string_view def, int pose);

// Palettes of the skin sheets ("skin", "skin2", "skinf", ... "skin2s"): the
// hero's body in each skin tone and body class.
struct SkinSheet {
  std::string name;
  Palette palette;
};
const std::vector<SkinSheet>& SkinSheets();

// --- items -----------------------------------------------------------------

enum ItemArt { ART_WEAPON, ART_SHIELD, ART_HELM, ART_ARMOR, ART_GLOVES, ART_BOOTS, ART_GENERIC };

// One item sheet: the art an item draws on the character.
struct ItemSheet {
  std::string name;
  ItemArt art;
  int weaponType;  // for weapons
  Color color;
  Color trim;
  int flags = 0;  // the item's flags (capes and robes carry cloth cells)
};
const std::vector<ItemSheet>& ItemSheets();

// The description of item `name` of `category` (ItemTexts.cpp): its own, or
// a plain one for its category.
std::string ItemDescription(const std::string& name, int category);

// What the bestiary says of monster kind `name` (KindTexts.cpp); every kind
// has its own, and a kind without one stops the build.
std::string KindDescription(const std::string& name);

// One icon of the item atlas ("gfx/items") per item, in catalogue order.
struct ItemIcon {
  int img;
  int category;
  Color color;
  std::string title;
  std::string name;  // the item's id
  int type = 0;      // its type within the category
  std::string sheet;  // the sheet that draws it on the hero ("consumables", ...)
  int cell = -1;      // the cell its first value names in that sheet (-1 none)
};
const std::vector<ItemIcon>& ItemIcons();
// The player HUD's cells of the interface atlas and of the item atlas.
class Canvas;
// Under: drawn first (later art may cover it); over: drawn last.
void DrawHudAtlasUnder(Canvas& c);
void DrawHudAtlasOver(Canvas& c);
// The character-creation pickers' cells (skin map, map markers).
void DrawPickerArt(Canvas& c);
void DrawHudItemImages(Canvas& c);
// The save-slot list's challenge mark on the font sheet.
void DrawChallengeMark(Canvas& c);

// Cells the drawing code reads from a weapon sheet (0 held, 1 slung on the
// back) and a shield sheet (0 on the arm, 1 in front, 2 on the back).
inline constexpr int kWeaponCells = 2;
inline constexpr int kShieldCells = 3;

// --- the world map's sheet --------------------------------------------------

enum MapTile : int {
  TILE_STONE,
  TILE_BRICK,
  TILE_PLANK,
  TILE_SLOPE_RISE,
  TILE_SLOPE_FALL,
  TILE_LADDER,
  TILE_WATER,
  TILE_TORCH,
  TILE_CANDLE,
  TILE_DOOR,
  TILE_TRIGGER,
  TILE_SHRINE,
  TILE_ARENA,
  TILE_BOSS_CANDLES,
  TILE_GRASS,
  TILE_PLANT,
  TILE_FOG,
  TILE_WINDOW,
  TILE_PILLAR,
  TILE_BANNER,
  TILE_HILL,
  TILE_TREE,
  TILE_CLOUD,
  TILE_LANTERN,
  TILE_BRAZIER,
  TILE_FIREPLACE,
  TILE_LADDER_KICK,
  TILE_AREA_BEACH,
  TILE_AREA_KEEP,
  TILE_AREA_FOREST,
  TILE_AREA_STORMS,
  TILE_AREA_FORT,
  TILE_AREA_PASS,
  TILE_AREA_DUNGEON,
  TILE_COUNT
};

// One cell of the map sheet: its size in pixels, origin and map flag.
struct MapTileDef {
  int tile;
  const char* name;
  int w, h;
  float px, py;
  int flag;
};
const std::vector<MapTileDef>& MapTiles();
// The moving parts' cells of the map sheet, the particle sprites they draw
// (true when cell i is one of them) and their places on the map.
void AddPlatformTiles(SheetBuilder& b);
bool DrawPlatformSprite(Canvas& c, const Rectangle& rc, int i);
void AddPlatforms(::Map& m);

// The keep's and the forest's doors, switches, ladder and named area
// (MapTriggers.cpp), placed over the finished world.
void PlaceTriggers(Map& map);

// A colour from hue (0..1), saturation and value.
Color Hsv(float h, float s, float v, uint8_t a = 255);
Color Mix(Color a, Color b, float t);
Color Scale(Color c, float f);

// The grading's tiling textures: the light map's cloud stain and the
// parchment.
Image CloudStainImage();
Image ParchmentImage();
// A crystal of the death statues (sprites cells 61..64) in the 64 x 64 cell
// `rc` (StatueArt.cpp).
class Canvas;
void DrawStatueCrystal(Canvas& c, const Rectangle& rc, int cell);
// A spawn record of the map's entity layer: a character of `kind` standing
// on the floor whose top is floorY, at x; face 0 right, 1 left. The record
// lies on the floor's top edge, inside the floor's cell: a map character
// stands on the surface of the cell its record lies in.
void PlaceSpawn(Map& map, const std::string& kind, float x, float floorY, int face, const std::string& script = "");
// The yard's chest of items, standing on the ground at groundY
// (MapPickups.cpp).
void PlaceYardLoot(Map& map, float groundY);

// The hangman's rope (RopeProp.cpp): the rope cells of its body sheet
// (kRopeCell.. + 7, drawn at `s` sheet pixels per world unit) and the chain
// of rope parts in every pose of its definition.
inline constexpr int kRopeCell = 50;
void AddRopeCells(SheetBuilder& b, int s);
void AddRopeParts(CharDef& def, float size, float partScale);
// A swinging rope prop and a robed pilgrim on a ledge in the sky over the
// cave, cells 150..170 x 300..330 (MapLooks.cpp).
void PlaceLooksProps(Map& map);

// --- spells -------------------------------------------------------------------

// A spell of the demo beyond the item catalogue's first three, learnable
// from the yard chest (Spells.cpp).
struct DemoSpell {
  std::string name;
  int type;
  int flags;
  std::string title;
  Color color;
  float cost;
};
const std::vector<DemoSpell>& DemoSpells();
// The yard chest's script lines that drop one of each ("drop <name>").
std::string SpellChestDrops();

// A dialog node with the same text in every language (marked in the
// others), and an option of a node (Strings.cpp).
DialogNode DialogLine(const std::string& name, std::initializer_list<std::string> english);
NodeOption DialogOption(const std::string& english, const std::string& action);
// The main font's glyph table: advance widths and cell ids (Strings.cpp).
std::vector<Glyph> MakeGlyphs();
// The pilgrim's, the merchant's and the masterless warrior's conversations
// (DemoTalk.cpp).
void AddTalkDialogs(std::vector<NPCDialog>& dialogs);

// --- the story screens -------------------------------------------------------

// English paragraphs of the two story screens, by UI string id.
const std::map<int, std::string>& StoryTexts();

// Icons as pictures of their things (DemoIcons.cpp): an item's image in a
// `size` square at (x, y), and an interface icon cell; false for an
// interface cell without a picture.
void DrawItemPicture(Canvas& c, float x, float y, float size, const ItemIcon& icon);
bool DrawInterfaceIcon(Canvas& c, float x, float y, float size, int n);
// Cell `cell` of a small item sheet ("consumables", "rings", "spells", ...):
// the picture of the item that uses it (in the consumables sheet also the
// charms' knot, cord and pendant, the message bottle and the unclaimed
// shrine's mark); false for a cell no one uses.
bool DrawItemSheetCell(Canvas& c, float x, float y, float size, const std::string& sheet, int cell);
// A sorcerer and a flame-blade trap on the stormy shore, columns 216-222
// (DemoCasters.cpp).
void PlaceShoreCasters(Map& map, float groundY);
// The shrines beyond the yard's (DemoShrines.cpp) and the shrine consumables.
void PlaceShrines(Map& map, float groundY, float terraceY);
// A shrine by the new-game start, where a new character buys its first
// levels, and a chest of Vesk to pay for them; `rampartY` is the rampart
// floor's top edge.
void PlaceRampartShrine(Map& map, float rampartY);
struct ShrineItem {
  const char* name;
  int flags;
  const char* title;
  int r, g, b;
};
const std::vector<ShrineItem>& ShrineItems();
// The guardians a desecrated shrine sends.
void AddShrineKinds(std::vector<MonsterDef>& kinds);
// Other players' traces (DemoMessages.cpp): the "deadprop" kind whose bodies
// show fallen players, and its spots near the new-game start.
void AddMessageKinds(std::vector<MonsterDef>& kinds);
void PlaceMessageSpots(Map& map, float rampartY);
// The breakable markers of death replays (entries 8..13 and 22, by creed),
// copies of the urn; the entries between them are spare urns.
void AddReplayMarkers(std::vector<SmashDef>& smash);
// The shaft through the shore's ground down to the good ending, opened
// before the grid is dressed (DemoEnding.cpp).
void AddEndingShaft(::Map& map);
// The knight's pack beside the new-game start: its sack's script
// (DemoKnightPack.cpp).
std::string KnightPackScript();
// A skill node kind's picture in a size x size cell (DemoIcons.cpp), and
// every node image of the interface atlas with its locked variant
// (DemoSkillTree.cpp).
void DrawSkillPicture(Canvas& c, float x, float y, float size, int kind);
void DrawSkillNodeImages(Canvas& c);

// The war priests and the ledge of night sky (DemoCasters.cpp): the kind,
// the spawns (forest column 147, sky ledge columns 176..196, rows 300..330)
// and the sky's picture.
void AddCasterKinds(std::vector<MonsterDef>& kinds);
// A ledge in the sky: the cells of the box (columns left..right, rows
// top..bottom) become area `area`, open above row `floor` between a pillar
// at each end and solid from it down, all that is solid drawn in stone.
struct LedgeBox {
  int left, right, top, bottom, floor;
};
void MakeLedge(Map& map, const LedgeBox& box, int area);
void PlacePriests(Map& map, float groundY);
Image StarrySky();
// The nomad who offers a companion: her conversation and her place on the
// rampart (DemoHire.cpp).
void AddHireDialog(std::vector<NPCDialog>& dialogs);
void PlaceHireNomad(Map& map, float rampartY);
// The English texts of the hire screen's UI strings, by id.
const std::map<int, std::string>& HireTexts();
// The equipped mark's two cells of the interface atlas (DemoEquipMark.cpp).
void DrawEquippedMarkArt(Canvas& c);
// The trades of the yard's shrine (DemoShops.cpp): the merchant's, the
// smith's and the alchemist's conversations, and the recipe (if any) that
// makes `d` the result of a transmutation.
void AddShopDialogs(std::vector<NPCDialog>& dialogs);
void SetDemoRecipe(LootDef& d);
// The rampart's trader, smith and alchemist, standing on the floor at
// `rampartY`.
void PlaceRampartTraders(Map& map, float rampartY);
// The ending's wisps, cells 92..95 of the particle sheet (DemoEnding.cpp).
bool DrawEndingWispCell(Canvas& c, const Rectangle& rc, int i);
// The fast-travel sheet: one picture a shrine (DemoShrines.cpp).
Image FastTravelPictures();
// The shrines' priest (a guide's statue, then creed work) and guide (travel)
// (DemoShrines.cpp).
void AddShrineDialogs(std::vector<NPCDialog>& dialogs);

}  // namespace demo
