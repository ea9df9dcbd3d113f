// The dialog-tree reader over arbitrary bytes, with a small item catalogue
// for rune lookups: it may only fail with DataError, a failed read keeps
// the old trees, and accepted trees can be looked up and written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/FileMgr.h"
#include "content/DialogMgr.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "tools/formats/DialogWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const LootCatalog loot = [] {
    LootCatalog c;
    LootDef rune(LootCatalog::CATEGORY_RING);
    rune.name = "a";
    rune.type = Rings::TYPE_RUNE;
    rune.flags = Rings::RUNE_DASH;
    c.category[LootCatalog::CATEGORY_RING].loot.push_back(rune);
    return c;
  }();
  DialogMgr mgr;
  mgr.dialogList.resize(1);
  mgr.dialogList[0].name = "kept";
  BinaryReader r(std::vector<uint8_t>(data, data + size), "dialog.zdx");
  try {
    mgr.ReadMaster(r, &loot);
  } catch (const DataError&) {
    if (mgr.dialogList.size() != 1 || mgr.dialogList[0].name != "kept") std::abort();
    return 0;
  }
  for (const NPCDialog& d : mgr.dialogList) {
    if (mgr.GetNPCDialogIdx(d.name) < 0) std::abort();
    for (const DialogNode& n : d.nodeList) {
      if (n.option.size() > static_cast<size_t>(DialogNode::TOTAL_NODE_OPTIONS)) std::abort();
      if (d.GetNodeIdx(n.name) < 0) std::abort();
    }
    if (d.rune != -1 && d.rune != Rings::RUNE_DASH) std::abort();
  }
  DialogWriter::ToBytes(mgr.dialogList);
  return 0;
}
