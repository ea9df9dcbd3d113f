// The content check: every file is loaded with the game's own readers, then
// the names the game looks up are resolved (animations, items, cues, sheets,
// cells, string ids), every one-shot animation must end in a line that
// leaves it, and no reader may log a warning.
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/SheetIndex.h"
#include "content/CharDefMgr.h"
#include "content/DialogMgr.h"
#include "content/GlyphData.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/MonsterCatalog.h"
#include "content/ScriptCommandParser.h"
#include "content/SkillTree.h"
#include "content/SmashCatalog.h"
#include "content/Triggers.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "map/SmashMgr.h"
#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "online/BottleMessageMgr.h"
#include "platform/audio/Wav.h"
#include "platform/content/Image.h"
#include "player/IvrenholdMgr.h"
#include "services/ServicesContent.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/DemoNames.h"
#include "tools/demo-content/SheetArt.h"

namespace demo {

// The signature must stay identical to the definition of CheckMap, otherwise the program fails to
// link. Run hands it root_ with its closing slash, together with the sheets and monster kinds that
// earlier steps loaded.
std::vector<std::string> CheckMap(const std::string& root, const std::vector<std::unique_ptr<XTexture>>& sheets,
                                  const MonsterCatalog& monsters);

namespace {

// Guards g_log: CaptureLine may be called from whichever thread writes a console line, while Run
// clears and reads the list.
std::mutex g_logMutex;
// Lines captured during a run. CaptureLine is a free function with no Checker to write to, so they
// are kept at namespace scope. Run empties the list at its start, which means two checks must not
// run at the same time.
std::vector<std::string> g_log;

// Console sink for the length of Run. It stores a copy of the text because a string_view does not
// keep the caller's buffer alive.
void CaptureLine(std::string_view line) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_log.emplace_back(line);
}

// Lines the readers write that are not warnings.
bool IsInfoLine(std::string_view line) { return line == "Reading loc text..." || line == "Read loc text."; }

// Linear search in one of the fixed name tables. N is deduced from the array, so a table can grow
// without a separate count to keep in step.
template <class T, size_t N>
bool Contains(const T (&list)[N], std::string_view name) {
  return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// Returns false only when the file cannot be opened. An empty file gives true and an empty vector,
// so a caller that needs content must test for that itself, as CheckGlyphs does with the release
// notes.
bool ReadBytes(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

// Runs the checks one after another and keeps what they load, so that later steps can resolve
// names against earlier ones. Problems are collected rather than thrown, which lets one run report
// faults in many places.
class Checker {
 public:
  // Makes root_ ready for plain concatenation: "demo" becomes "demo/", and "demo/" stays as it is.
  // An empty root stays empty, so paths are then relative to the working directory instead of
  // starting at "/".
  explicit Checker(std::string root) : root_(std::move(root)) {
    if (!root_.empty() && root_.back() != '/') root_ += '/';
  }

  // May throw nothing for bad content: what a reader throws as a std::exception ends up as text in
  // the returned list, and an empty list means that no check found a problem.
  std::vector<std::string> Run();

 private:
  void Fail(const std::string& s) { problems_.push_back(s); }
  std::string Path(std::string_view rel) const { return root_ + std::string(rel); }
  // Runs one reader; a failure is a problem and stops that part.
  template <class F>
  bool Load(const std::string& what, F&& f) {
    // Exceptions derived from std::exception become one problem, prefixed with the file or part
    // being read. The false result lets the caller skip tests that would only repeat the same
    // failure for each missing entry.
    try {
      f();
      return true;
    } catch (const std::exception& e) {
      Fail(what + ": " + e.what());
      return false;
    }
  }

  void CheckStrings();
  void CheckGlyphs();
  void CheckSheets();
  void CheckTextures();
  void CheckInterfaceCells();
  void CheckEffects();
  void CheckCharacters();
  // Checks one definition by its index in CharDefMgr::DEF_NAMES, which is also its index in
  // charDefList.
  void CheckDefinition(int idx);
  void CheckItems();
  void CheckCreationCatalogs();
  void CheckMonsters();
  void CheckDialogs();
  void CheckSkillTree();
  void CheckSmash();
  void CheckSounds();
  void CheckPlayerTexts();

  // Finds a loaded sheet by name, or gives null. The pointer is borrowed from sheets_, so it is
  // valid as long as that list is left unchanged after CheckSheets.
  const XTexture* Sheet(std::string_view name) const {
    auto it = sheetIdx_.find(std::string(name));
    return it == sheetIdx_.end() ? nullptr : sheets_[static_cast<size_t>(it->second)].get();
  }
  // False both for an unknown sheet and for a sheet without that cell, so a missing sheet shows up
  // as a missing cell in the callers' messages.
  bool HasCell(std::string_view sheet, int cell) const {
    const XTexture* s = Sheet(sheet);
    return s && s->GetSprite(cell) != nullptr;
  }

  // The definitions, the skill tree and the sheet index the check reads
  // are its own while it runs; the caller's are current again after.
  Own<ServicesContent> content_;
  // Either empty or ending in '/', as the constructor leaves it; Path relies on this.
  std::string root_;
  std::vector<std::string> problems_;
  std::vector<std::unique_ptr<XTexture>> sheets_;
  // Sheet name to position in sheets_. The same numbers are handed to the item catalogue and to
  // SheetIndex, so a texture index means the same sheet in all three.
  std::map<std::string, int> sheetIdx_;
  LootCatalog loot_;
  // Set by CheckItems. While it is false, CheckDialogs passes no catalogue to the reader and the
  // starting items and dialog gifts are not looked up, so an unreadable catalogue does not report
  // each of them as unknown.
  bool lootLoaded_ = false;
  MonsterCatalog monsters_;
  // Set by CheckMonsters. It gates the map check and the search for an NPC kind behind each
  // dialog.
  bool monstersLoaded_ = false;
  // Filled in two steps: CheckStrings reads the string table into it, and CheckDialogs later adds
  // the conversations to the same object.
  DialogMgr dialog_;
  // Stays null when the sound file cannot be read. The cue tests in the character, monster and
  // prop checks ask for it first and are skipped in that case.
  std::unique_ptr<SoundManager> sound_;
};

// The order of the calls matters. Strings come before glyphs, which scan their characters; sheets
// before definitions, items and monsters; sounds before whatever plays a cue; definitions and
// items before monsters; items and monsters before dialogs. The text check comes after the steps
// that load strings, items, monsters, dialogs and skills, since a list that is still empty would
// pass it unread.
std::vector<std::string> Checker::Run() {
  {
    std::lock_guard<std::mutex> lock(g_logMutex);
    // Lines of an earlier run must not be reported again. The lock sits in a block of its own so
    // that it is released before the readers start to log; CaptureLine takes the same mutex, and
    // std::mutex cannot be locked twice by one thread.
    g_log.clear();
  }
  // Installed before the first reader runs, so that warnings from the string table onward are
  // caught.
  GameConsole::SetSink(&CaptureLine);
  // Done before the definitions are loaded, because CheckDefinition judges their script lines by
  // the commands parsed from them.
  ScriptCommandParser::Init();
  CheckStrings();
  CheckGlyphs();
  CheckSheets();
  CheckTextures();
  CheckInterfaceCells();
  CheckEffects();
  CheckSounds();
  CheckCharacters();
  CheckItems();
  CheckCreationCatalogs();
  CheckMonsters();
  CheckDialogs();
  CheckSkillTree();
  CheckPlayerTexts();
  CheckSmash();
  // The map is checked against the monster kinds, so without a readable catalogue it is left out.
  if (monstersLoaded_) {
    for (std::string& p : CheckMap(root_, sheets_, monsters_)) Fail(std::move(p));
  }
  // The sink is removed before g_log is walked. A warning does not stop a reader, so the captured
  // lines are turned into problems here, after the problems that the checks found themselves.
  GameConsole::SetSink(nullptr);
  std::lock_guard<std::mutex> lock(g_logMutex);
  for (const std::string& line : g_log)
    if (!IsInfoLine(line)) Fail("a reader logged: " + line);
  return problems_;
}

// A failed read does not end this step: the table then has too few rows, and the size test reports
// that as well.
void Checker::CheckStrings() {
  Load(DialogMgr::STRINGS_PATH, [&] {
    BinaryReader r = BinaryReader::FromFile(Path(DialogMgr::STRINGS_PATH));
    dialog_.ReadLocText(r);
  });
  // Only a table that is too short is a problem; extra rows are accepted, yet they too must have
  // text in each language.
  if (dialog_.locStrings.size() < static_cast<size_t>(LocStrings::TOTAL_LOC_STRINGS))
    Fail("the string table has " + std::to_string(dialog_.locStrings.size()) + " rows, the game uses " +
         std::to_string(LocStrings::TOTAL_LOC_STRINGS));
  // Row and language are both reported by number. Row 12 with nothing in language 3 gives "string
  // 12 has no text in language 3".
  for (size_t id = 0; id < dialog_.locStrings.size(); ++id)
    for (int l = 0; l < TOTAL_LANGUAGES; ++l)
      if (dialog_.locStrings[id].locStr[static_cast<size_t>(l)].empty())
        Fail("string " + std::to_string(id) + " has no text in language " + std::to_string(l));
  // Works on whatever rows were read; CheckDeathTexts skips the ids that lie beyond the end of a
  // short table.
  for (const std::string& problem : CheckDeathTexts(dialog_.locStrings)) Fail(problem);
}

// Needs the string table from CheckStrings, because the last part tests the characters that the
// strings really use.
void Checker::CheckGlyphs() {
  // The release notes: the title screen shows the first line as the version.
  std::vector<uint8_t> notes;
  // A first byte of '\n' means that the version line is empty, which counts the same as a missing
  // file.
  if (!ReadBytes(Path("hud/notes/release.txt"), notes) || notes.empty() || notes[0] == '\n')
    Fail("hud/notes/release.txt is missing or has no version line");

  Load("hud/glyph.zgx", [&] {
    GlyphData glyphs(Path("hud/glyph.zgx"));
    // Both ends of the range are included. A glyph with a width of zero or less is treated like an
    // absent one, since it would take no room on the line.
    auto need = [&](int from, int to) {
      for (int c = from; c <= to; ++c)
        if (!glyphs.GetGlyph(c) || glyphs.GetGlyphLength(c) <= 0)
          Fail("hud/glyph.zgx has no width for character " + std::to_string(c));
    };
    need(32, 126);  // the Latin set
    need(566, 586);  // controller buttons
    need(587, 601);  // element icons
    need(741, 744);  // stick directions
    // The Japanese characters of the string table (the renderer skips one
    // it has no glyph for).
    std::set<int> missing;
    // A set reports each missing character once, in ascending order, however many strings use it.
    // Text::FromUtf8 gives UTF-16 units and each unit is looked up on its own.
    for (const LocPair& row : dialog_.locStrings)
      for (const std::string& text : row.locStr)
        for (char16_t c : Text::FromUtf8(text))
          if (c >= Text::CHAR_JPN && (!glyphs.GetGlyph(c) || glyphs.GetGlyphLength(c) <= 0)) missing.insert(c);
    for (int c : missing) Fail("hud/glyph.zgx has no width for character " + std::to_string(c) + " of the strings");
  });
}

// Fills sheets_ and sheetIdx_, which most later checks read through Sheet and HasCell. When the
// list cannot be read both stay empty, and the required sheets are then reported one by one.
void Checker::CheckSheets() {
  Load(Textures::LIST_PATH, [&] {
    BinaryReader r = BinaryReader::FromFile(Path(Textures::LIST_PATH));
    sheets_ = Textures::ReadSheetList(r);
  });
  for (size_t i = 0; i < sheets_.size(); ++i) {
    // emplace keeps the first entry of a name, so a duplicate is reported and lookups go on
    // finding the earlier sheet.
    if (!sheetIdx_.emplace(sheets_[i]->name, static_cast<int>(i)).second)
      Fail("the sheet list names \"" + sheets_[i]->name + "\" twice");
  }
  for (std::string_view name : kRequiredSheets)
    if (!Sheet(name)) Fail("the sheet list has no sheet \"" + std::string(name) + "\"");
  const XTexture* map = Sheet(kMapSheet);
  if (!map || map->type != XTexture::TYPE_MAP) Fail("the map sheet is missing or not a map sheet");
  for (const auto& s : sheets_) {
    const std::string file = Path("Content/gfx/" + s->name + ".png");
    // The picture is decoded to learn its true size; the cells come from the sheet list and could
    // reach past the edge of a texture that was redrawn smaller.
    std::vector<uint8_t> bytes;
    if (!ReadBytes(file, bytes)) {
      Fail("sheet \"" + s->name + "\" has no texture " + file);
      continue;
    }
    Image image;
    if (!Load(file, [&] { image = DecodeImage(bytes, file); })) continue;
    for (size_t c = 0; c < s->cell.size(); ++c) {
      // Cell numbers may have gaps. An empty slot is no fault here; it becomes one when something
      // asks for that cell.
      if (!s->cell[c]) continue;
      const Rectangle& rc = s->cell[c]->srcRect;
      // Right and Bottom are the first column and row outside the cell, so touching the edge is
      // allowed. In a texture 128 wide, a cell at X 96 with width 32 ends at 128 and passes; at X
      // 97 it ends at 129 and fails.
      if (rc.X < 0 || rc.Y < 0 || rc.Right() > image.width || rc.Bottom() > image.height || rc.Width <= 0 || rc.Height <= 0)
        Fail("sheet \"" + s->name + "\" cell " + std::to_string(c) + " lies outside its " + std::to_string(image.width) +
             " x " + std::to_string(image.height) + " texture");
    }
  }
}

// These textures have no cell list to compare with, so decoding is the whole test and the decoded
// picture is dropped.
void Checker::CheckTextures() {
  for (std::string_view name : kSingleTextures) {
    const std::string file = Path("Content/gfx/" + std::string(name) + ".png");
    std::vector<uint8_t> bytes;
    if (!ReadBytes(file, bytes)) {
      Fail("missing texture " + file);
      continue;
    }
    Load(file, [&] { DecodeImage(bytes, file); });
  }
}

// Every cell of the interface atlas and of the item sheet that the HUD
// names holds visible art.
void Checker::CheckInterfaceCells() {
  // A missing file gives false without a message, while a file that fails to decode is reported
  // through Load. In both cases the cell tests of that picture are skipped.
  auto decode = [&](const char* name, Image& image) {
    const std::string file = Path(std::string("Content/gfx/") + name + ".png");
    std::vector<uint8_t> bytes;
    return ReadBytes(file, bytes) && Load(file, [&] { image = DecodeImage(bytes, file); });
  };
  // Bounds are tested first because the loops index the pixel array directly, row times width plus
  // column. A rectangle that leaves the picture counts as having no art.
  auto visible = [](const Image& image, const Rectangle& r) {
    if (r.X < 0 || r.Y < 0 || r.Right() > image.width || r.Bottom() > image.height) return false;
    // A pixel counts as soon as its alpha is above zero; its colour plays no part.
    int lit = 0;
    for (int y = r.Y; y < r.Bottom(); ++y)
      for (int x = r.X; x < r.Right(); ++x) lit += image.pixels[static_cast<size_t>(y) * image.width + x].A > 0;
    // Kept in whole numbers by multiplying instead of dividing. A 32 x 32 cell has 1024 pixels: 52
    // lit ones give 1040 and pass, 51 give 1020 and fail.
    return lit * 20 >= r.Width * r.Height;  // at least 5 % of the cell
  };
  using IR = InterfaceRender;
  Image atlas;
  if (decode("interface", atlas)) {
    // The text beside each rectangle goes into the problem message, so it should say which piece
    // of art has to be drawn.
    std::vector<std::pair<std::string, Rectangle>> cells = {
        {"currency icon", IR::VESK_CELL}, {"gold icon", IR::GOLD_CELL},       {"arrow", IR::ARROW_CELL},
        {"cursor", IR::CURSOR_CELL},      {"storage wheel", IR::STORAGE_CELL}, {"bar left cap", IR::BAR_LEFT_CELL},
        {"bar middle", IR::BAR_MID_CELL}, {"bar right cap", IR::BAR_RIGHT_CELL}, {"white patch", IR::WHITE_CELL},
    };
    // The marks lie side by side: mark 0 is at the named cell and mark 1 is one cell width to its
    // right.
    for (int k = 0; k < 2; ++k) {
      Rectangle mark = IR::EQUIPPED_MARK_CELL;
      mark.X += k * mark.Width;
      cells.emplace_back("equipped mark " + std::to_string(k), mark);
    }
    // An explicit list because the icon numbers in use have gaps; 20 and 22, for example, are not
    // tested. A new icon has to be added here to be covered.
    for (int icon : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                     14, 15, 16, 17, 18, 19, 21, 24, 25, 51, 64, 77})
      cells.emplace_back("icon " + std::to_string(icon), IR::GetIconRect(icon));
    for (int creed = 0; creed < 10; ++creed)
      cells.emplace_back("creed mark " + std::to_string(creed), IR::GetCreedRect(creed));
    for (int st = IR::STAT_SPEEDUP; st <= IR::STAT_MAG_BG; ++st)
      cells.emplace_back("status icon " + std::to_string(st), IR::GetStatusRect(st));
    for (int style = 0; style < IR::TOTAL_STYLES; ++style) {
      const Rectangle b = IR::GetPanelBlock(style);
      // A panel block is 128 pixels square, cut into corners of 32, edges of 32 by 64 and a middle
      // of 64. The same offsets serve rows and columns: slice 5 has i = 1 and j = 2, so it starts
      // at (96, 32) in the block and is 32 wide and 64 high.
      const int at[3] = {0, 32, 96}, size[3] = {32, 64, 32};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          cells.emplace_back("panel style " + std::to_string(style) + " slice " + std::to_string(i * 3 + j),
                             Rectangle(b.X + at[j], b.Y + at[i], size[j], size[i]));
    }
    for (const auto& [what, r] : cells)
      if (!visible(atlas, r)) Fail("the interface atlas has no art for the " + what);
  }
  Image items;
  if (decode("items", items)) {
    // Merchants are counted from 1; GetMerchantImgIdx turns the number into an item cell, and
    // GetItemRect turns that into pixels.
    for (int m = 1; m <= 8; ++m)
      if (!visible(items, IR::GetItemRect(IR::GetMerchantImgIdx(m))))
        Fail("the item sheet has no portrait of merchant " + std::to_string(m));
  }
}

// The shaders are checked as text and are not compiled, so this needs no graphics device.
void Checker::CheckEffects() {
  for (std::string_view name : kEffectNames) {
    const std::string file = Path("Content/fx/" + std::string(name) + ".glsl");
    std::vector<uint8_t> bytes;
    if (!ReadBytes(file, bytes)) {
      Fail("missing effect " + file);
      continue;
    }
    const std::string text(bytes.begin(), bytes.end());
    // Plain substring search, so the spacing must match exactly: "in vec3  position;" with two
    // spaces counts as lacking. MatrixTransform may stand anywhere in the text.
    for (const char* must : {"#pragma stage vertex", "#pragma stage fragment", "in vec3 position;", "in vec4 color;",
                             "in vec2 texCoord;", "uniform sampler2D Texture;", "MatrixTransform"})
      if (text.find(must) == std::string::npos) Fail(file + " lacks \"" + must + "\"");
  }
}

// --- character definitions ---------------------------------------------------

bool IsLooping(std::string_view name) {
  if (Contains(kLoopingAnimations, name)) return true;
  // The name must be longer than the prefix, so that something is left to look up. One prefix is
  // removed, not several in a row, and the remainder must match a table entry in full.
  for (std::string_view p : kStancePrefixes)
    if (name.size() > p.size() && name.substr(0, p.size()) == p && Contains(kLoopingAnimations, name.substr(p.size())))
      return true;
  return false;
}

// The same lookup as IsLooping, but in the table of chained animations, which are also excused
// from having to end in a leaving command.
bool IsChained(std::string_view name) {
  if (Contains(kChainedAnimations, name)) return true;
  for (std::string_view p : kStancePrefixes)
    if (name.size() > p.size() && name.substr(0, p.size()) == p && Contains(kChainedAnimations, name.substr(p.size())))
      return true;
  return false;
}

// Commands that leave the animation.
bool LeavesAnimation(int command) {
  using P = ScriptCommandParser;
  // A command added to the parser counts as staying in the animation until it is listed here, so a
  // one-shot that ends in it would be reported.
  switch (command) {
    case P::COMMAND_SETANIM:
    case P::COMMAND_GOTOFRAME:
    case P::COMMAND_LADDERUP:
    case P::COMMAND_LADDERDOWN:
    case P::COMMAND_LADDER_UP_OFF:
    case P::COMMAND_LADDER_DOWN_OFF:
    case P::COMMAND_ONLADDERDOWN: return true;
    default: return false;
  }
}

void Checker::CheckCharacters() {
  // The definitions are loaded together, so a single failure skips the tests of each of them. The
  // monster check still runs and guards its own index into the list.
  if (!Load("character definitions", [&] { CharDefMgr::Init(root_); })) return;
  for (int i = 0; i < CharDefMgr::TOTAL_DEFS; ++i) CheckDefinition(i);
}

// Checks a definition from the bottom up: its body sheets, the animation names it must have, its
// poses, and then the keys and scripts that show those poses and switch between those animations.
void Checker::CheckDefinition(int idx) {
  const CharDef& d = CharDefMgr::State().charDefList[static_cast<size_t>(idx)];
  const std::string name(CharDefMgr::DEF_NAMES[static_cast<size_t>(idx)]);
  const std::string where = "character/data/" + name + ".zsx: ";
  // The list is addressed by position while the file carries its own name; comparing the two shows
  // a definition that landed in the wrong place.
  if (d.path != name) Fail(where + "its path is \"" + d.path + "\"");
  // The body sheets its parts are drawn from: the hero wears a skin sheet.
  std::vector<const XTexture*> bodies;
  // One definition serves the different skins, so each body cell it uses must exist in each of the
  // skin sheets.
  if (name == "skin") {
    for (const SkinSheet& s : SkinSheets()) bodies.push_back(Sheet(s.name));
  } else {
    bodies.push_back(Sheet(d.texName));
  }
  // A null entry stays in bodies and is passed over below, so a missing sheet is reported once and
  // not again for each part of each pose.
  for (const XTexture* b : bodies)
    if (!b) Fail(where + "a body sheet is missing (texture \"" + d.texName + "\")");

  // Gathered before the scripts are read, because a setanim may name an animation that stands
  // later in the list.
  std::set<std::string> animNames;
  for (const auto& a : d.animation)
    if (a && !a->name.empty()) animNames.insert(a->name);

  auto needAll = [&](auto& list) {
    for (std::string_view n : list)
      if (!animNames.count(std::string(n))) Fail(where + "has no animation \"" + std::string(n) + "\"");
  };
  // Chests and levers only open, shut and swing.
  static constexpr std::string_view kContainerAnimations[] = {"chest",  "open",  "opened",
                                                              "switch", "fired", "deactivate"};
  // Decided by the definition's name here; CheckMonsters makes the similar distinction by the type
  // of the monster kind.
  const bool container = name == "chest" || name == "sack" || name == "switch" || name == "obelisk";
  if (name == "skin") needAll(kHeroAnimations);
  else if (name == "soldier") needAll(kSoldierAnimations);
  else if (container)
    needAll(kContainerAnimations);
  else needAll(kMonsterAnimations);

  // Poses: parents, cells and trigger ids.
  for (size_t f = 0; f < d.frame.size(); ++f) {
    const Frame* pose = d.frame[f].get();
    if (!pose) continue;
    const std::string pw = where + "pose " + std::to_string(f) + ": ";
    for (int p = 0; p < pose->parts; ++p) {
      const Part& part = pose->part[static_cast<size_t>(p)];
      // A negative index marks an unused part slot, so its parent is not looked at either.
      if (part.idx < 0) continue;
      if (part.parent >= pose->parts || part.parent == p) Fail(pw + "part " + std::to_string(p) + " has a bad parent");
      // Follows the parents upward until one is negative or out of range. A chain without a loop
      // cannot have more than MAX_PARTS steps, so going beyond that proves a loop, and the break
      // is what ends the walk. With part 2 under 5 and part 5 under 2, the count would otherwise
      // rise for good.
      int hops = 0;
      for (int q = part.parent; q >= 0 && q < pose->parts; q = pose->part[static_cast<size_t>(q)].parent)
        if (++hops > Frame::MAX_PARTS) {
          Fail(pw + "part " + std::to_string(p) + " has a parent loop");
          break;
        }
      // The part index packs the kind of art and the cell into one number. The ranges are tested
      // in ascending order, so each branch relies on the ones above having excluded the lower
      // numbers.
      if (part.idx < Part::BODY_MAX) {
        for (const XTexture* b : bodies)
          if (b && !b->GetSprite(part.idx))
            Fail(pw + "body cell " + std::to_string(part.idx) + " is not in sheet \"" + b->name + "\"");
      } else if (part.idx < Part::SHIELD_IDX) {
        const int cell = part.idx - Part::WEAP_IDX;
        // These few numbers within the weapon range come from a sheet of their own and start again
        // at 0: SWOOSH_1 is cell 0 there, and SWOOSH_4 is cell SWOOSH_4 minus SWOOSH_1.
        if (cell >= Part::SWOOSH_1 && cell <= Part::SWOOSH_4) {
          if (!HasCell("swooshes", cell - Part::SWOOSH_1)) Fail(pw + "swoosh cell " + std::to_string(cell) + " missing");
        } else {
          // The pose does not know which weapon will be held, so the cell must exist in each
          // weapon sheet. Shields are handled the same way below.
          for (const ItemSheet& s : ItemSheets())
            if (s.art == ART_WEAPON && !HasCell(s.name, cell))
              Fail(pw + "weapon cell " + std::to_string(cell) + " is not in \"" + s.name + "\"");
        }
      } else if (part.idx < Part::SHIELD_IDX + Part::SHIELD_MAX) {
        for (const ItemSheet& s : ItemSheets())
          if (s.art == ART_SHIELD && !HasCell(s.name, part.idx - Part::SHIELD_IDX))
            Fail(pw + "shield cell is not in \"" + s.name + "\"");
      } else if (part.idx >= 1000 && part.idx < Part::ACTOR_IDX) {
        // Trigger ids are stored with 1000 added: part index 1005 is trigger 5.
        // TRIGGER_STUMP_BLOOD is the highest id accepted, so a trigger added after it needs this
        // bound raised.
        const int t = part.idx - 1000;
        if (t > Triggers::TRIGGER_STUMP_BLOOD) Fail(pw + "unknown trigger id " + std::to_string(t));
      } else {
        Fail(pw + "part index " + std::to_string(part.idx) + " means nothing here");
      }
    }
  }

  // Animations: keys, scripts and how each one ends.
  for (const auto& a : d.animation) {
    if (!a || a->name.empty()) continue;
    const std::string aw = where + "animation \"" + a->name + "\": ";
    // Keys are counted up to the first negative frameRef or the end of the array. Whatever stands
    // behind such a gap is not looked at, and keys - 1 is the last key in use.
    int keys = 0;
    while (keys < Animation::MAX_KEYS && a->keyFrame[static_cast<size_t>(keys)].frameRef >= 0) ++keys;
    if (keys == 0) {
      Fail(aw + "has no keys");
      continue;
    }
    for (int k = 0; k < keys; ++k) {
      const KeyFrame& key = a->keyFrame[static_cast<size_t>(k)];
      if (key.duration <= 0) Fail(aw + "key " + std::to_string(k) + " has no duration");
      // The range test must come first, since the second half indexes the frame list. An index
      // inside the list can still point at an empty slot.
      if (key.frameRef >= static_cast<int>(d.frame.size()) || !d.frame[static_cast<size_t>(key.frameRef)])
        Fail(aw + "key " + std::to_string(k) + " shows a missing pose");
      for (int l = 0; l < KeyFrame::MAX_SCRIPT_LINES; ++l) {
        const std::string* line = key.GetScript(l);
        // No text means that the line is unused; text without a parsed command means that the
        // parser did not accept it.
        if (!line) continue;
        const ScriptCommand* cmd = key.GetScriptCommand(l);
        if (!cmd) {
          Fail(aw + "script line \"" + *line + "\" is no command");
          continue;
        }
        // Here sParam is the name of the animation to start. It is compared exactly, so a
        // difference in case counts as missing.
        if (cmd->command == ScriptCommandParser::COMMAND_SETANIM && !animNames.count(cmd->sParam))
          Fail(aw + "sets \"" + cmd->sParam + "\", which the definition lacks");
        if (cmd->command == ScriptCommandParser::COMMAND_PLAY && sound_) {
          const MgrSoundBank* sfx = sound_->GetSoundBank("sfx");
          if (!sfx || sfx->GetCueIdx(cmd->sParam) < 0) Fail(aw + "plays the missing cue \"" + cmd->sParam + "\"");
        }
      }
    }
    // From here on the animation must be a one-shot. Names missing from both tables land here too,
    // so a new looping animation has to be added to the loop table.
    if (IsLooping(a->name) || IsChained(a->name)) continue;
    // The leaving command has to be in the last key's script; the same command in an earlier key
    // does not count.
    const KeyFrame& last = a->keyFrame[static_cast<size_t>(keys - 1)];
    bool leaves = false;
    for (int l = 0; l < KeyFrame::MAX_SCRIPT_LINES; ++l) {
      const ScriptCommand* cmd = last.GetScriptCommand(l);
      if (cmd && LeavesAnimation(cmd->command)) leaves = true;
    }
    // The first key's script runs only when the animation starts.
    if (!leaves || keys < 2) Fail(aw + "is a one-shot that does not end in a setanim");
  }
}

// --- items, monsters, dialogs ----------------------------------------------------

// The character-creation tables name items and sheets: every item a class
// or a supply hands out, and every sheet a hair style, beard, skin and the
// eyebrows are drawn with.
void Checker::CheckCreationCatalogs() {
  if (lootLoaded_) {
    ClassCatalog::Init();
    SuppliesCatalog::Init();
    std::vector<std::string> ids;
    for (const PortableClass& c : ClassCatalog::State().startingClass) {
      // Item ids from the different slots go into one list, so a single loop can look them up.
      // Unused slots may be empty and are dropped there.
      for (const std::string* id : {&c.helm, &c.armor, &c.gloves, &c.boots}) ids.push_back(*id);
      for (const auto& lo : c.loadout) ids.insert(ids.end(), lo.begin(), lo.end());
      ids.insert(ids.end(), c.consumable.begin(), c.consumable.end());
      ids.insert(ids.end(), c.incantation.begin(), c.incantation.end());
      ids.insert(ids.end(), c.ring.begin(), c.ring.end());
    }
    for (const Supplies& s : SuppliesCatalog::State().supplies) ids.push_back(s.loot);
    for (const std::string& id : ids) {
      // An id may carry a suffix after a slash, which is cut off: "torch/3" is looked up as
      // "torch". Without a slash, find gives npos and substr keeps the whole id.
      const std::string name = id.substr(0, id.find('/'));
      if (!name.empty() && !loot_.FindLoot(name)) Fail("the starting item \"" + name + "\" is not in the item catalogue");
    }
    // Left empty after the check; code that needs the tables afterwards has to call Init again.
    ClassCatalog::State() = {};
    SuppliesCatalog::State() = {};
  }
  // The hair, beard and skin tables take their texture numbers from the shared sheet index. It is
  // filled from sheetIdx_ before the Init calls and put back at the end, once the results have
  // been read.
  const auto savedIndex = SheetIndex::State().textures;
  SheetIndex::State().textures.clear();
  for (const auto& [name, idx] : sheetIdx_) SheetIndex::State().textures.emplace(name, idx);
  HairCatalog::Init();
  BeardCatalog::Init();
  SkinCatalog::Init();
  // Counting starts at 1, so entry 0 may go without a sheet; the beards below follow the same
  // rule. Skins start at 0, because each of them needs body and eye sheets.
  for (size_t i = 1; i < HairCatalog::State().hairType.size(); ++i)
    if (HairCatalog::State().hairType[i].textureIdx < 0) Fail("hair style " + std::to_string(i) + " has no sheet");
  for (size_t i = 1; i < BeardCatalog::State().beardType.size(); ++i)
    if (BeardCatalog::State().beardType[i].textureIdx < 0 || BeardCatalog::State().beardType[i].baseTextureIdx < 0)
      Fail("beard " + std::to_string(i) + " lacks a sheet");
  for (size_t i = 0; i < SkinCatalog::State().skin.size(); ++i) {
    const SkinCatalog::Skin& k = SkinCatalog::State().skin[i];
    for (int sheet : {k.skinTextureIdx[0], k.skinTextureIdx[1], k.eyeTextureIdx[0], k.eyeTextureIdx[1]})
      if (sheet < 0) Fail("skin " + std::to_string(i) + " lacks a body or eye sheet");
  }
  if (HairCatalog::State().eyebrowTexIdx < 0) Fail("the eyebrow sheet is missing");
  HairCatalog::State() = {};
  BeardCatalog::State() = {};
  SkinCatalog::State() = {};
  SheetIndex::State().textures = savedIndex;
}

// Loads the catalogue that the creation, monster, dialog and text checks use afterwards. It must
// follow CheckSheets, as the texture names are resolved through sheetIdx_.
void Checker::CheckItems() {
  lootLoaded_ = Load(LootCatalog::PATH, [&] {
    BinaryReader r = BinaryReader::FromFile(Path(LootCatalog::PATH));
    loot_.ReadMaster(r);
  });
  if (!lootLoaded_) return;
  // An unknown sheet resolves to -1 and does not stop the check.
  loot_.ResolveTextureIdx([&](const std::string& name) {
    auto it = sheetIdx_.find(name);
    return it == sheetIdx_.end() ? -1 : it->second;
  });
  // The name must be found in the stated category; an item of the same name in another category
  // does not satisfy it.
  for (const NamedItem& it : kRequiredItems) {
    const auto& list = loot_.category[static_cast<size_t>(it.category)].loot;
    if (std::none_of(list.begin(), list.end(), [&](const LootDef& d) { return d.name == it.name; }))
      Fail("the item catalogue has no \"" + std::string(it.name) + "\" in category " + std::to_string(it.category));
  }
  if (loot_.smallclothesArmorIdx < 0 || loot_.smallclothesBootsIdx < 0) Fail("the bare outfit is missing");
  // The torch key puts the carried consumable's index into the off hand as a
  // weapon index.
  const auto& weapons = loot_.category[LootCatalog::CATEGORY_WEAPON].loot;
  const auto& consumables = loot_.category[LootCatalog::CATEGORY_CONSUMABLE].loot;
  auto indexOf = [](const std::vector<LootDef>& list, std::string_view n) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].name == n) return static_cast<int>(i);
    return -1;
  };
  const int wt = indexOf(weapons, "torch"), ct = indexOf(consumables, "torch");
  // Equal positions are what make the swap work: if the torch is entry 7 of the weapons, it must
  // be entry 7 of the consumables too. Inserting an item before just one of them breaks this. When
  // both are missing, wt < 0 catches it, and it also keeps the index below from being negative.
  if (wt < 0 || wt != ct || weapons[static_cast<size_t>(wt)].type != LootDef::WEAP_TYPE_TORCH)
    Fail("the torch weapon and the torch consumable must share their index");
  // The consumables sheet also holds the message bottle, the unclaimed
  // shrine's mark and each charm's knot, cord and pendant; a charm's pieces
  // share no cell with a consumable's picture.
  if (const XTexture* cons = Sheet("consumables")) {
    if (!cons->GetSprite(BottleMessageMgr::BOTTLE_IDX)) Fail("the consumables sheet has no message bottle");
    static_assert(kUnclaimedAltarCell == Ivrenhold::UNCLAIMED_ICON, "the unclaimed altar is the shrines' icon cell");
    if (!cons->GetSprite(Ivrenhold::UNCLAIMED_ICON)) Fail("the consumables sheet has no unclaimed shrine mark");
    // Cells already used as consumable pictures, gathered first so that a charm can be tested
    // against all of them, whatever the order of the items.
    std::set<int> used;
    for (const LootDef& d : consumables) used.insert(static_cast<int>(d.GetValue(LootDef::CONSUMABLE_USE_ICON)));
    for (const LootDef& d : loot_.category[LootCatalog::CATEGORY_RING].loot) {
      if (d.type != Rings::TYPE_CHARM || d.values.empty()) continue;
      // The first value of a charm is the cell of its first piece, and the other two follow
      // directly: a value of 40 claims cells 40, 41 and 42.
      const int n = static_cast<int>(d.values[0]);
      for (int k = n; k < n + 3; ++k)
        if (!cons->GetSprite(k) || used.count(k))
          Fail("charm \"" + d.name + "\": cell " + std::to_string(k) +
               " of the consumables sheet is missing or shows a consumable");
    }
  }
  std::set<std::string> names;
  for (int cat = 0; cat < LootCatalog::TOTAL_CATEGORIES; ++cat) {
    for (const LootDef& d : loot_.category[static_cast<size_t>(cat)].loot) {
      // The category is part of the key, so a name must be unique within its category only. The
      // torch depends on this, being both a weapon and a consumable.
      if (!names.insert(std::to_string(cat) + "/" + d.name).second) Fail("item \"" + d.name + "\" is listed twice");
      const XTexture* s = Sheet(d.texture);
      if (!s) continue;  // the catalogue's own warning names it
      if (cat == LootCatalog::CATEGORY_WEAPON)
        for (int c = 0; c < kWeaponCells; ++c)
          if (!s->GetSprite(c)) Fail("weapon \"" + d.name + "\" sheet lacks cell " + std::to_string(c));
      if (cat == LootCatalog::CATEGORY_SHIELD)
        for (int c = 0; c < kShieldCells; ++c)
          if (!s->GetSprite(c)) Fail("shield \"" + d.name + "\" sheet lacks cell " + std::to_string(c));
      // Clothes need the right sheet type and at least one cell; unlike weapons and shields, they
      // have no fixed range of cells to test.
      if (cat == LootCatalog::CATEGORY_ARMOR && (s->type != XTexture::TYPE_CLOTHES || s->cell.empty()))
        Fail("armour \"" + d.name + "\" has no clothes sheet");
      if (cat == LootCatalog::CATEGORY_CONSUMABLE) {
        // The picture comes from the consumables sheet by icon number, not from the sheet the item
        // names as its own texture.
        const XTexture* cons = Sheet("consumables");
        if (!cons || !cons->GetSprite(static_cast<int>(d.GetValue(LootDef::CONSUMABLE_USE_ICON))))
          Fail("consumable \"" + d.name + "\" has no picture in the consumables sheet");
      }
    }
  }
}

// Compares each kind with what was loaded before: its sheet, its definition's animations, its
// outfit and drops in the item catalogue, and its sound cues.
void Checker::CheckMonsters() {
  monstersLoaded_ = Load(MonsterCatalog::PATH, [&] {
    BinaryReader r = BinaryReader::FromFile(Path(MonsterCatalog::PATH));
    monsters_.ReadMaster(r);
  });
  if (!monstersLoaded_) return;
  for (std::string_view n : {std::string_view("hero"), std::string_view("soldier")})
    if (monsters_.GetIdxFromString(n) < 0) Fail("the monster catalogue has no \"" + std::string(n) + "\"");
  // Collected in a pass of its own, so that a definition used by no kind at all can be named.
  std::set<std::string> defsUsed, names;
  for (const MonsterDef& k : monsters_.catalog) {
    defsUsed.insert(k.def);
    // Lookups by name take the first kind: a second one is unreachable.
    if (!names.insert(k.name).second) Fail("monster kind \"" + k.name + "\" is named twice");
  }
  for (std::string_view def : CharDefMgr::DEF_NAMES)
    if (!defsUsed.count(std::string(def))) Fail("no monster kind uses definition \"" + std::string(def) + "\"");
  // A type of -1 accepts any item of the category. The outfit table uses that for weapons and
  // shields, while armour must also fit its slot: a helm named as boots is reported.
  auto hasItem = [&](const std::string& name, int cat, int type) {
    for (const LootDef& d : loot_.category[static_cast<size_t>(cat)].loot)
      if (d.name == name && (type < 0 || d.type == type)) return true;
    return false;
  };
  for (const MonsterDef& k : monsters_.catalog) {
    const std::string w = "monster kind \"" + k.name + "\": ";
    if (!Sheet(k.texture)) Fail(w + "sheet \"" + k.texture + "\" is missing");
    // Guards the access to charDefList below, which can also be empty when the definitions failed
    // to load.
    if (k.defIdx < 0 || k.defIdx >= static_cast<int>(CharDefMgr::State().charDefList.size()))
      continue;  // logged by the reader
    const CharDef& d = CharDefMgr::State().charDefList[static_cast<size_t>(k.defIdx)];
    // Chests and levers never stand: a live spawn plays "idle", which must
    // leave them closed (a name the definition lacks is ignored).
    const bool container = k.type == MonsterDef::TYPE_CHEST || k.type == MonsterDef::TYPE_SWITCH;
    if (container && d.GetHasAnimation("idle"))
      Fail(w + "its definition has \"idle\": it would stand open from a live spawn");
    // NPC kinds are excused from the combat and start animations. Containers skip the combat list
    // but still need their start animation.
    if (k.type != MonsterDef::TYPE_NPC) {
      if (!container)
        for (const std::string* anim :
             {&k.attackAnim, &k.strongAnim, &k.specialAnim, &k.idleAnim, &k.runAnim, &k.runStartAnim, &k.runEndAnim,
              &k.blockAnim, &k.blockInAnim, &k.blockOutAnim, &k.blockAdvAnim, &k.blockRetAnim, &k.blockAbsAnim})
          if (!d.GetHasAnimation(*anim)) Fail(w + "its definition has no \"" + *anim + "\"");
      // The start animation of its kind.
      const char* start = nullptr;
      if (k.type == MonsterDef::TYPE_CHEST || k.type == MonsterDef::TYPE_MIMIC) start = "chest";
      if (k.type == MonsterDef::TYPE_SWITCH) start = "open";
      if (k.type >= MonsterDef::TYPE_TRIPWIRE && k.type <= MonsterDef::TYPE_DESTRUCTIBLE_TRAP) start = "trap";
      if (k.ai == MonsterDef::AI_BAT || k.ai == MonsterDef::AI_CROW || k.ai == MonsterDef::AI_BLOB) start = "sleep";
      if (start && !d.GetHasAnimation(start)) Fail(w + "its definition has no \"" + start + "\"");
    }
    if ((k.name == "hero" || k.name == "soldier") && !k.canJump) Fail(w + "cannot jump");
    const int A = LootCatalog::CATEGORY_ARMOR;
    const std::pair<const std::string*, std::pair<int, int>> outfit[] = {
        {&k.helm, {A, LootDef::ARMOR_TYPE_HELM}}, {&k.armor, {A, LootDef::ARMOR_TYPE_ARMOR}},
        {&k.gloves, {A, LootDef::ARMOR_TYPE_GLOVES}}, {&k.boots, {A, LootDef::ARMOR_TYPE_BOOTS}},
        {&k.weapon, {LootCatalog::CATEGORY_WEAPON, -1}}, {&k.shield, {LootCatalog::CATEGORY_SHIELD, -1}}};
    for (const auto& [item, where] : outfit)
      if (!item->empty() && !hasItem(*item, where.first, where.second)) Fail(w + "wears unknown item \"" + *item + "\"");
    // A drop slot without a name is unused and is skipped.
    for (const MonsterDrop& drop : k.monsterDrop)
      if (!drop.dropLoot.empty() && !loot_.FindLoot(drop.dropLoot)) Fail(w + "drops unknown item \"" + drop.dropLoot + "\"");
    // Steps are looked up in the "sfx" bank and voices in "vox". An empty cue name means silence
    // and is accepted; a named cue fails when its bank is absent.
    if (sound_) {
      const MgrSoundBank* sfx = sound_->GetSoundBank("sfx");
      const MgrSoundBank* vox = sound_->GetSoundBank("vox");
      if (!k.stepSnd.empty() && (!sfx || sfx->GetCueIdx(k.stepSnd) < 0)) Fail(w + "step cue \"" + k.stepSnd + "\" missing");
      for (const std::string* v : {&k.jabSnd, &k.fierceSnd, &k.hitSnd, &k.growlSnd, &k.laughSnd, &k.dieSnd, &k.screamSnd})
        if (!v->empty() && (!vox || vox->GetCueIdx(*v) < 0)) Fail(w + "voice cue \"" + *v + "\" missing");
    }
  }
}

// Reads the conversations into the object that already holds the strings, then follows the links
// between nodes to find jumps that lead nowhere.
void Checker::CheckDialogs() {
  if (!Load(DialogMgr::DIALOG_PATH, [&] {
        BinaryReader r = BinaryReader::FromFile(Path(DialogMgr::DIALOG_PATH));
        dialog_.ReadMaster(r, lootLoaded_ ? &loot_ : nullptr);
      }))
    return;
  if (dialog_.GetNPCDialogIdx("oldman") < 0) Fail("there is no dialog for the demo NPC \"oldman\"");
  for (const NPCDialog& d : dialog_.dialogList) {
    if (monstersLoaded_ && monsters_.GetIdxFromString(d.name) < 0) Fail("dialog \"" + d.name + "\" has no NPC kind");
    // An empty name means that there is no jump. Any other name must be a node of the same dialog;
    // what goes into the message to tell which kind of link is broken.
    auto node = [&](const std::string& n, const std::string& what) {
      if (!n.empty() && d.GetNodeIdx(n) < 0) Fail("dialog \"" + d.name + "\": " + what + " \"" + n + "\" is no node");
    };
    for (const DialogNode& n : d.nodeList) {
      node(n.postGoto, "next node");
      for (const std::string& g : n.precheckFlagGoto) node(g, "goto");
      for (const NodeOption& o : n.option) node(o.action, "option");
      for (const std::string& item : n.giveScript)
        if (lootLoaded_ && !loot_.FindLoot(item)) Fail("dialog \"" + d.name + "\" gives unknown item \"" + item + "\"");
      // A node has to offer something: text in language 0, an option, or a store script. Text in
      // another language alone is not enough.
      if (!n.text[0] && n.option.empty() && n.storeScript.empty())
        Fail("dialog \"" + d.name + "\" node \"" + n.name + "\" has no English text, options or store script");
      // A service hands the conversation back to its "returnlevel" node;
      // without one, leaving it ends the conversation.
      static const std::set<std::string> kEvents = {"captainstabbed", "fightmode", "saileast", "sailwest", "takehelm"};
      if (!n.storeScript.empty() && !kEvents.count(n.storeScript.front())) {
        bool back = false;
        for (const std::string& e : n.storeScript)
          if (e.starts_with("returnlevel ")) {
            back = true;
            // The prefix "returnlevel " is 12 characters long including the space, so "returnlevel
            // start" leaves "start", which must be a node of this dialog.
            node(e.substr(12), "returnlevel");
          }
        if (!back) Fail("dialog \"" + d.name + "\" store node \"" + n.name + "\" has no \"returnlevel\"");
      }
    }
  }
}

void Checker::CheckSkillTree() {
  if (!Load(SkillTree::PATH, [&] {
        BinaryReader r = BinaryReader::FromFile(Path(SkillTree::PATH));
        SkillTree::Init(r);
      }))
    return;
  const auto& nodes = SkillTree::State().nodes;
  // The starting classes name nodes up to 262.
  if (nodes.size() < 263) Fail("the skill tree has " + std::to_string(nodes.size()) + " nodes; classes name node 262");
  if (nodes.size() > SkillTree::START_NODE && nodes[SkillTree::START_NODE].img < 0) Fail("the start node is hidden");
  for (const SkillNode& n : nodes)
    for (int p : n.parent)
      if (p < -1 || p >= static_cast<int>(nodes.size()) || p == n.ID) Fail("skill node " + std::to_string(n.ID) + " has a bad parent");
  for (const SkillImg& img : SkillTree::State().imgs)
    if (!HasCell("logosegs", img.img)) Fail("skill tree decoration cell " + std::to_string(img.img) + " is not in logosegs");
}

// No text a player reads may still call itself a placeholder, or stand in
// for a text by calling its thing one "of the demo world": the string
// table, the release notes, the items, monsters, skills and conversations,
// in every language.
void Checker::CheckPlayerTexts() {
  auto look = [&](const std::string& where, std::string_view text) {
    std::string lower(text);
    // Lower-cased so that "Placeholder" is found too. The cast matters: the bytes of Japanese text
    // can be negative as char, and std::tolower is undefined for negative values other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* refused : {"placeholder", "of the demo world"})
      if (lower.find(refused) != std::string::npos)
        Fail(where + " reads \"" + std::string(text.substr(0, 60)) + "\": no placeholder texts");
  };
  // Applies look to each language of one text and adds the language number to the message.
  auto each = [&](const std::string& where, const std::array<std::string, TOTAL_LANGUAGES>& texts) {
    for (int l = 0; l < TOTAL_LANGUAGES; ++l)
      look(where + " (language " + std::to_string(l) + ")", texts[static_cast<size_t>(l)]);
  };
  for (size_t id = 0; id < dialog_.locStrings.size(); ++id)
    each("string " + std::to_string(id), dialog_.locStrings[id].locStr);
  std::vector<uint8_t> notes;
  // A missing file is passed over, as CheckGlyphs has already reported it.
  if (ReadBytes(Path("hud/notes/release.txt"), notes))
    look("hud/notes/release.txt", std::string_view(reinterpret_cast<const char*>(notes.data()), notes.size()));
  for (const auto& category : loot_.category)
    for (const LootDef& d : category.loot) {
      each("item \"" + d.name + "\" title", d.title);
      each("item \"" + d.name + "\" description", d.desc);
    }
  for (const MonsterDef& k : monsters_.catalog) {
    each("monster kind \"" + k.name + "\" title", k.title);
    each("monster kind \"" + k.name + "\" description", k.desc);
  }
  for (const SkillNode& n : SkillTree::State().nodes) {
    const std::string w = "skill node " + std::to_string(n.ID);
    each(w + " title", n.title);
    each(w + " description", n.desc);
    each(w + " base description", n.baseDesc);
  }
  for (const NPCDialog& d : dialog_.dialogList)
    for (const DialogNode& n : d.nodeList) {
      const std::string w = "dialog \"" + d.name + "\" node \"" + n.name + "\"";
      // A language may have no series, which is then a null entry.
      for (const auto& series : n.text)
        if (series)
          for (const std::string& line : series->lines) look(w, line);
      for (const NodeOption& o : n.option) each(w + " option", o.text);
    }
}

// The props are loaded into a local catalogue because no later step needs them. It uses the sheets
// and, when they were read, the sounds.
void Checker::CheckSmash() {
  SmashCatalog smash;
  if (!Load("smash/data/master.zsx", [&] { smash.Read(Path("smash/data/master.zsx")); })) return;
  if (smash.smash.empty()) Fail("there are no breakable props");
  for (const SmashDef& d : smash.smash) {
    if (!HasCell("smashables", d.image)) Fail("prop \"" + d.name + "\" image is not in smashables");
    // Only spawns of the debris type take their idx from the smashbits sheet; other spawn types
    // are not judged here.
    for (int s = 0; s < d.totalSpawns; ++s)
      if (d.spawn[static_cast<size_t>(s)].type == SmashSpawn::TYPE_SMASHBIT && !HasCell("smashbits", d.spawn[static_cast<size_t>(s)].idx))
        Fail("prop \"" + d.name + "\" debris cell is not in smashbits");
    const char* cue = Smashable::GetSound(d).cue;
    if (!*cue) Fail("prop \"" + d.name + "\" breaks without a sound");
    const MgrSoundBank* sfx = sound_ ? sound_->GetSoundBank("sfx") : nullptr;
    if (sound_ && (!sfx || sfx->GetCueIdx(cue) < 0)) Fail("prop \"" + d.name + "\" sound \"" + cue + "\" missing");
  }
}

// Follows the chain from cue to sound to wave and reports the link that is broken, then decodes
// the wave files. It runs before the characters, monsters and props so that sound_ is there for
// their cue tests.
void Checker::CheckSounds() {
  if (!Load(SoundManager::PATH, [&] {
        BinaryReader r = BinaryReader::FromFile(Path(SoundManager::PATH));
        sound_ = SoundManager::Read(r);
      }))
    return;
  MgrSoundBank* sfx = sound_->GetSoundBank("sfx");
  MgrSoundBank* vox = sound_->GetSoundBank("vox");
  // Both banks are dereferenced below, so the step ends here if one is absent. sound_ stays set,
  // and later checks test the bank pointers again.
  if (!sfx || !vox) {
    Fail("the sound bank file lacks the bank \"sfx\" or \"vox\"");
    return;
  }
  for (std::string_view cue : kSfxCues)
    if (sfx->GetCueIdx(cue) < 0) Fail("sound cue \"" + std::string(cue) + "\" is missing");
  for (std::string_view cue : kVoxCues)
    if (vox->GetCueIdx(cue) < 0) Fail("voice cue \"" + std::string(cue) + "\" is missing");
  for (MgrSoundBank* bank : {sfx, vox}) {
    bank->mgr = sound_.get();
    for (size_t c = 0; c < bank->bankCue.size(); ++c) {
      BankCue* cue = bank->ResolveCue(static_cast<int>(c));
      // A cue that does not resolve is null, and the loop condition then skips it.
      for (size_t a = 0; cue && a < cue->bankSnd.size(); ++a) {
        BankSound* s = bank->GetCueSound(*cue, static_cast<int>(a));
        if (!s) {
          Fail("cue \"" + cue->name + "\" names the missing sound \"" + cue->bankSnd[a] + "\"");
          continue;
        }
        for (size_t e = 0; e < s->wav.size(); ++e) {
          // wavBank can be shorter than wav, so the index is tested before it is read.
          const int wb = sound_->GetWaveBankIdx(e < s->wavBank.size() ? s->wavBank[e] : "");
          // An unknown wave bank gives an empty list, so none_of is true and the wave is reported
          // as missing. The reference keeps that temporary list alive to the end of the block.
          const auto& waves = wb >= 0 ? sound_->waveBank[static_cast<size_t>(wb)].bankWave : std::vector<BankWave>{};
          if (std::none_of(waves.begin(), waves.end(), [&](const BankWave& w) { return w.name == s->wav[e]; }))
            Fail("sound \"" + s->name + "\" names the missing wave \"" + s->wav[e] + "\"");
        }
      }
    }
  }
  // Every wave file decodes.
  for (const MgrWaveBank& wb : sound_->waveBank) {
    for (const BankWave& w : wb.bankWave) {
      const std::string file = Path("Content/" + w.ContentName() + ".wav");
      std::vector<uint8_t> bytes;
      if (!ReadBytes(file, bytes)) {
        Fail("missing wave " + file);
        continue;
      }
      Load(file, [&] { DecodeWav(bytes.data(), bytes.size(), file); });
    }
  }
}

}  // namespace

// Checks that each translation of these strings keeps its markers exactly as written. It takes the
// table as an argument, so it can run without a Checker.
std::vector<std::string> CheckDeathTexts(const std::vector<LocPair>& table) {
  // One string and the markers it must contain. The name is there for the message, since a number
  // alone would be hard to trace.
  struct Marked {
    int id;
    const char* name;
    std::vector<const char*> marks;
  };
  const Marked marked[] = {
      {LocStrings::STR_ALAS_YOU_SHALL_LOSE, "ALAS_YOU_SHALL_LOSE", {"[n]"}},
      {LocStrings::STR_HAS_STOLEN_VESK, "HAS_STOLEN_VESK", {"[n]", "[m]"}},
      {LocStrings::STR_YOU_HAVE_LOST_VESK, "YOU_HAVE_LOST_VESK", {"[n]"}},
      {LocStrings::STR_A_MYSTERIOUS_CLERIC, "A_MYSTERIOUS_CLERIC", {"[n]"}},
  };
  std::vector<std::string> problems;
  // One problem per string, marker and language: if HAS_STOLEN_VESK lacks both markers in one
  // language, that makes two.
  for (const Marked& m : marked) {
    if (m.id >= static_cast<int>(table.size())) continue;  // a short table is reported on its own
    for (int l = 0; l < TOTAL_LANGUAGES; ++l)
      for (const char* mark : m.marks)
        if (table[static_cast<size_t>(m.id)].locStr[static_cast<size_t>(l)].find(mark) == std::string::npos)
          problems.push_back("string " + std::string(m.name) + " lacks \"" + mark + "\" in language " +
                             std::to_string(l));
  }
  return problems;
}

// Builds a fresh Checker for each call, so nothing loaded by an earlier check is carried over.
std::vector<std::string> CheckAll(const std::string& root) { return Checker(root).Run(); }

}  // namespace demo
