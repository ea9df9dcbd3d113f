#pragma once
// The UI string table (dialog/data/strings.ztx) and the NPC dialog trees
// (dialog/data/dialog.zdx). One instance lives in Loaded::State().dialog; LocStrings
// reads its table.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BinaryReader;
class LootCatalog;
class Character;

// Number of text languages: English, French, Italian, German, Spanish,
// Portuguese, Japanese.
inline constexpr int TOTAL_LANGUAGES = 7;

// One row of the string table: the key text the authors named it by and its
// text in each language.
struct LocPair {
  std::string orig;
  std::array<std::string, TOTAL_LANGUAGES> locStr;
};

// The lines of one node text in one language.
struct TextSeries {
  std::vector<std::string> lines;
  bool operator==(const TextSeries&) const = default;
};

// One answer choice of a node: its text per language and the names of the
// nodes it leads to alone and in co-op.
struct NodeOption {
  std::array<std::string, TOTAL_LANGUAGES> text;
  std::string action;
  std::string coopAction;
  bool operator==(const NodeOption&) const = default;
};

struct DialogNode {
  static constexpr int TOTAL_NODE_OPTIONS = 5;
  static constexpr int TOTAL_PRECHECKS = 4;

  std::string name;
  // Per language; absent where the node has no text in that language.
  std::array<std::optional<TextSeries>, TOTAL_LANGUAGES> text;
  // The answer choices in stored order (at most 5); empty when none.
  std::vector<NodeOption> option;
  std::array<std::string, TOTAL_PRECHECKS> precheckFlagStr;
  std::array<std::string, TOTAL_PRECHECKS> precheckFlagGoto;
  std::string postSetFlagStr;
  std::string postGoto;
  // Lines naming items to give and lines of a store script; empty when none.
  std::vector<std::string> giveScript;
  std::vector<std::string> storeScript;

  bool operator==(const DialogNode&) const = default;
};

struct NPCDialog {
  std::string name;
  std::vector<DialogNode> nodeList;
  // -1, or the flags of the rune this dialog can give.
  int rune = -1;

  // Index of the first node with this name, -1 when none.
  int GetNodeIdx(std::string_view nodeName) const;

  bool operator==(const NPCDialog&) const = default;
};

class DialogMgr {
 public:
  static constexpr const char* STRINGS_PATH = "dialog/data/strings.ztx";
  static constexpr const char* DIALOG_PATH = "dialog/data/dialog.zdx";

  std::vector<LocPair> locStrings;  // index = string id
  bool locStringsLoaded = false;
  std::vector<NPCDialog> dialogList;

  // Reads the string table from its file, logging before and after. A
  // missing or damaged file throws (FileNotFoundError / DataError) and
  // leaves the table as it was.
  void ReadLocText();
  // Reads a string table from `reader`; throws DataError (naming the file,
  // the row and the field) and leaves the table as it was on a bad file. A
  // table with fewer rows than the game's string ids (1076) is read but
  // logged at once, naming the file and the missing ids.
  void ReadLocText(BinaryReader& reader);

  // Reads the dialog trees from their file. Needs the item catalogue
  // (Loaded::State().lootCatalog) to find the rune each dialog can give.
  void ReadMaster();
  // Reads dialog trees from `reader`; `loot` (may be null) resolves give
  // scripts to runes. Throws DataError (naming the file, the dialog, the
  // node and the field) and keeps the old trees on a bad file.
  void ReadMaster(BinaryReader& reader, const LootCatalog* loot);

  // The English text of string `id`; empty when out of range.
  const std::string& GetEnglishLocStr(int id) const;
  // The text of string `id` in `language`; empty when either is out of range.
  const std::string& GetLocStr(int id, int language) const;

  // Index of the first dialog with this name, -1 when none.
  int GetNPCDialogIdx(std::string_view name) const;
  // The dialog a character speaks: a story NPC (registry index npcIdx) the
  // one named by its kind; a character hired into one of a shrine's NPC
  // slots the one of its service and the shrine's creed
  // (GetIvrenholdDialogIdx); -1 for anyone else or when no dialog has the
  // name. It reads the world's characters and shrines, so it is defined
  // with the NPC registry (map/NPCMgr.cpp).
  int GetNPCDialogIdx(const Character& c) const;
  // The dialog of a character hired into a shrine: the dialog named by its
  // service (1 priest .. 8 sellsword) plus the shrine creed's suffix when
  // such a dialog exists, otherwise the one named by the service alone; -1
  // when neither exists or the service is unknown.
  int GetIvrenholdDialogIdx(int service, int creed) const;

  // Splits at line feeds the way the data files mean it ("a\n" gives "a"
  // and ""). Exposed for the writers.
  static std::vector<std::string> SplitLines(std::string_view text);
};
