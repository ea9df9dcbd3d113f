// One slot file of the save-slot scan over arbitrary bytes, read by the real
// save-slot list: the leading version decides, and whatever the file holds
// the slot ends in exactly one state (saved, empty, or unreadable with a log
// line naming the file and the slot), with nothing thrown out of the scan.
// A record that reads is written again, and what is written reads again.
//
// A small skill tree is installed, one node of every kind, so reading the
// attributes block sums the stored unlock counts into the attributes as a
// loaded game does (with no tree that sum never runs).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "content/SkillTree.h"
#include "player/CharSaveList.h"
#include "services/StorageJobMgr.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A list that counts what the scan asked of it.
class Slots : public CharSaveList {
 public:
  int cleared = 0, read = 0, unreadable = 0;
  void ClearSlot(int slot) override {
    ++cleared;
    CharSaveList::ClearSlot(slot);
  }
  void ReadSlot(int slot, BinaryReader& r) override {
    ++read;
    CharSaveList::ReadSlot(slot, r);
  }
  void SetUnreadable(int slot) override {
    ++unreadable;
    CharSaveList::SetUnreadable(slot);
  }
  void Count() { cleared = read = unreadable = 0; }
};

std::vector<std::string> g_lines;
int64_t Clock() { return 0; }

// Node i is of kind i (0 .. 28), shown, worth 1 (so an attribute node adds
// its purchase count) and a class level of 2 for the class kinds.
void InstallSkillTree() {
  SkillTree::State().nodes.assign(SkillNode::TOTAL_CLASSES, SkillNode());
  for (int i = 0; i < SkillNode::TOTAL_CLASSES; ++i) {
    SkillNode& n = SkillTree::State().nodes[static_cast<size_t>(i)];
    n.ID = i;
    n.type = i;
    n.img = i;
    n.value = SkillNode::IsClassType(i) ? 2 : 1;
    n.cost = 1;
    n.max = SkillNode::GetMax(n.type, n.cost);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<Slots> slots = [] {
    GameConsole::SetSink([](std::string_view line) { g_lines.emplace_back(line); });
    InstallSkillTree();
    Player::State().clockTicks = Clock;
    return std::make_unique<Slots>();
  }();
  g_lines.clear();
  slots->Count();
  const std::string path = "./savedata/dat3.slv";
  StorageJobMgr::ReadSlotFile(*slots, 3, std::vector<uint8_t>(data, data + size), path);
  const CharSaveChar& entry = *slots->charSaveChar[3];

  int32_t version = -1;
  if (size >= 4) std::memcpy(&version, data, 4);  // little-endian, as the file
  if (size >= 4 && version == StorageJobMgr::SAVE_VERSION) {
    Check(slots->read == 1 && slots->cleared == 0);
    // A record that could not be read whole is unreadable, never half-saved.
    Check(entry.exists != entry.unreadable);
    Check(slots->unreadable == (entry.exists ? 0 : 1));
  } else if (size >= 4 && version == StorageJobMgr::DELETED_VERSION) {
    Check(slots->cleared == 1 && slots->read == 0 && slots->unreadable == 0);
    Check(!entry.exists && !entry.unreadable);
  } else {
    Check(slots->read == 0 && slots->cleared == 0 && slots->unreadable == 1);
    Check(!entry.exists && entry.unreadable);
  }
  if (slots->unreadable == 1) {
    // Unknown item ids may be logged first; the last line names the slot.
    Check(!g_lines.empty());
    Check(g_lines.back().starts_with(path + ": ") && g_lines.back().ends_with("; slot 3 is unreadable."));
  }

  if (entry.exists) {
    BinaryWriter w;
    w.Write(int32_t{StorageJobMgr::SAVE_VERSION});
    slots->charSaveChar[3]->p.Write(w, entry.c.equipment);
    const std::vector<uint8_t> again = w.Bytes();
    g_lines.clear();
    slots->Count();
    StorageJobMgr::ReadSlotFile(*slots, 3, again, path);
    Check(slots->charSaveChar[3]->exists);
  }
  return 0;
}
