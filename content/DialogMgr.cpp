#include "content/DialogMgr.h"

#include <utility>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/Loaded.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/RecordContext.h"

namespace {

const std::string kEmpty;

// Smallest stored sizes, so that a count larger than the bytes left is
// refused before anything is allocated: a string row is a key and seven
// texts; a node is its name, 7 texts, 5 options of 9 texts, 8 precheck
// texts and 4 more texts; a dialog is a name and a node count.
constexpr size_t kMinLocPairBytes = 1 + TOTAL_LANGUAGES;
constexpr size_t kMinNodeBytes = 1 + TOTAL_LANGUAGES +
                                 DialogNode::TOTAL_NODE_OPTIONS * (TOTAL_LANGUAGES + 2) +
                                 DialogNode::TOTAL_PRECHECKS * 2 + 4;
constexpr size_t kMinDialogBytes = 1 + 4;

// An empty script text means no script; otherwise carriage returns go and
// the text splits at line feeds.
std::vector<std::string> ReadScript(BinaryReader& r) {
  std::string s = r.ReadString();
  if (s.empty()) return {};
  std::string clean;
  clean.reserve(s.size());
  for (char ch : s) {
    if (ch != '\r') clean.push_back(ch);
  }
  return DialogMgr::SplitLines(clean);
}

DialogNode ReadNode(BinaryReader& r, RecordContext& ctx) {
  DialogNode node;
  ctx.Field("name");
  node.name = r.ReadString();
  ctx.Name(1, node.name);
  ctx.Field("text");
  for (int l = 0; l < TOTAL_LANGUAGES; l++) {
    std::string s = r.ReadString();
    if (!s.empty()) node.text[l] = TextSeries{DialogMgr::SplitLines(s)};
  }
  ctx.Field("option");
  for (int o = 0; o < DialogNode::TOTAL_NODE_OPTIONS; o++) {
    NodeOption opt;
    for (int l = 0; l < TOTAL_LANGUAGES; l++) opt.text[l] = r.ReadString();
    opt.action = r.ReadString();
    opt.coopAction = r.ReadString();
    // An option without English text is not offered.
    if (!opt.text[0].empty()) node.option.push_back(std::move(opt));
  }
  ctx.Field("precheck");
  for (int p = 0; p < DialogNode::TOTAL_PRECHECKS; p++) {
    node.precheckFlagStr[p] = r.ReadString();
    node.precheckFlagGoto[p] = r.ReadString();
  }
  ctx.Field("postSetFlagStr");
  node.postSetFlagStr = r.ReadString();
  ctx.Field("postGoto");
  node.postGoto = r.ReadString();
  ctx.Field("giveScript");
  node.giveScript = ReadScript(r);
  ctx.Field("storeScript");
  node.storeScript = ReadScript(r);
  return node;
}

}  // namespace

std::vector<std::string> DialogMgr::SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  return lines;
}

int NPCDialog::GetNodeIdx(std::string_view nodeName) const {
  for (size_t i = 0; i < nodeList.size(); i++) {
    if (nodeList[i].name == nodeName) return static_cast<int>(i);
  }
  return -1;
}

void DialogMgr::ReadLocText() {
  GameConsole::WriteLine("Reading loc text...");
  BinaryReader reader = BinaryReader::FromFile(STRINGS_PATH);
  ReadLocText(reader);
  GameConsole::WriteLine("Read loc text.");
  // The menus' bottom-right button hints are built from these strings; the
  // front-end menus set them up here once they exist
  // (BottomRightMessage, front-end menu framework).
}

void DialogMgr::ReadLocText(BinaryReader& r) {
  RecordContext ctx;
  std::vector<LocPair> table;
  try {
    ctx.Field("string count");
    // Rows are string ids: a table without rows cannot be the game's (a
    // short one is read and reported below).
    int32_t n = r.ReadNonZeroCount(kMinLocPairBytes, "strings");
    table.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) {
      ctx.Record(0, "string", i);
      LocPair pair;
      ctx.Field("orig");
      pair.orig = r.ReadString();
      ctx.Name(0, pair.orig);
      ctx.Field("locStr");
      for (int l = 0; l < TOTAL_LANGUAGES; l++) pair.locStr[l] = r.ReadString();
      table.push_back(std::move(pair));
    }
    ctx.Clear();
    r.ExpectEnd();
  } catch (const DataError& e) {
    ctx.Rethrow(e);
  }
  // Every string id the game uses must have its row; say so now rather
  // than showing empty text somewhere later.
  if (table.size() < static_cast<size_t>(LocStrings::TOTAL_LOC_STRINGS)) {
    GameConsole::WriteLine(r.Name() + ": the string table has " + std::to_string(table.size()) +
                           " rows but the game uses string ids 0.." +
                           std::to_string(LocStrings::TOTAL_LOC_STRINGS - 1) + "; ids " +
                           std::to_string(table.size()) + ".." +
                           std::to_string(LocStrings::TOTAL_LOC_STRINGS - 1) + " will show as empty text");
  }
  locStrings = std::move(table);
  locStringsLoaded = true;
}

void DialogMgr::ReadMaster() {
  FileMgrScope file(DIALOG_PATH);
  ReadMaster(*FileMgr::reader, Loaded::State().lootCatalog);
}

void DialogMgr::ReadMaster(BinaryReader& r, const LootCatalog* loot) {
  RecordContext ctx;
  std::vector<NPCDialog> dialogs;
  try {
    ctx.Field("dialog count");
    int32_t dialogCount = r.ReadCount(kMinDialogBytes);
    dialogs.reserve(static_cast<size_t>(dialogCount));
    for (int32_t d = 0; d < dialogCount; d++) {
      ctx.Record(0, "dialog", d);
      NPCDialog dialog;
      ctx.Field("name");
      dialog.name = r.ReadString();
      ctx.Name(0, dialog.name);
      ctx.Field("node count");
      int32_t nodeCount = r.ReadCount(kMinNodeBytes);
      dialog.nodeList.reserve(static_cast<size_t>(nodeCount));
      for (int32_t n = 0; n < nodeCount; n++) {
        ctx.Record(1, "node", n);
        DialogNode node = ReadNode(r, ctx);
        // A give script line naming a rune tells which rune this dialog gives.
        if (loot) {
          for (const std::string& line : node.giveScript) {
            int category = -1;
            const LootDef* def = loot->FindLoot(line, &category);
            if (def && category == LootCatalog::CATEGORY_RING && def->type == Rings::TYPE_RUNE) {
              dialog.rune = def->flags;
            }
          }
        }
        dialog.nodeList.push_back(std::move(node));
      }
      dialogs.push_back(std::move(dialog));
    }
    ctx.Clear();
    r.ExpectEnd();
  } catch (const DataError& e) {
    ctx.Rethrow(e);
  }
  dialogList = std::move(dialogs);
}

const std::string& DialogMgr::GetLocStr(int id, int language) const {
  if (id < 0 || static_cast<size_t>(id) >= locStrings.size()) return kEmpty;
  if (language < 0 || language >= TOTAL_LANGUAGES) return kEmpty;
  return locStrings[static_cast<size_t>(id)].locStr[static_cast<size_t>(language)];
}

const std::string& DialogMgr::GetEnglishLocStr(int id) const { return GetLocStr(id, 0); }

int DialogMgr::GetNPCDialogIdx(std::string_view name) const {
  for (size_t i = 0; i < dialogList.size(); i++) {
    if (dialogList[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int DialogMgr::GetIvrenholdDialogIdx(int service, int creed) const {
  static constexpr const char* kService[] = {nullptr,  "priest", "merchant", "smith",    "mage",
                                             "chemist", "guide",  "leader",   "sellsword"};
  static constexpr const char* kCreed[] = {"",       "_iron",     "_cleric", "_three", "_woods",
                                           "_dark",  "_splendor", "_fool",   "_fire",  "_bones"};
  if (service < 1 || service > 8) return -1;
  std::string base = kService[service];
  if (creed >= 1 && creed <= 9) {
    int idx = GetNPCDialogIdx(base + kCreed[creed]);
    if (idx >= 0) return idx;
  }
  return GetNPCDialogIdx(base);
}
