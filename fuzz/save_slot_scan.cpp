// One slot file of the save-slot scan over arbitrary bytes: the leading
// version decides, and whatever the file holds the slot ends in exactly one
// state (saved, empty, or unreadable with a log line naming the file), with
// nothing thrown out of the scan.
//
// The character save record's reader does not exist yet. The list below
// stands in for it: it reads a record's first fields (a name, a level, a play
// time) through the same bounded reader and may fail like any record. Once
// the save-slot list reads real records, this target should hand the bytes to
// it instead.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "services/StorageJobMgr.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

class Slots : public StorageJobMgr::SlotList {
 public:
  int cleared = 0, read = 0, readDone = 0, unreadable = 0;
  void ClearSlot(int) override { ++cleared; }
  void ReadSlot(int, BinaryReader& r) override {
    ++read;
    r.ReadString();
    if (r.ReadInt32() < 0) r.Fail("negative level");
    r.ReadSingle();
    ++readDone;
  }
  void SetUnreadable(int) override { ++unreadable; }
  bool HasSaves() override { return readDone > 0; }
};

std::vector<std::string> g_lines;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameConsole::SetSink([](std::string_view line) { g_lines.emplace_back(line); });
  g_lines.clear();
  const std::string path = "./savedata/dat3.slv";
  Slots slots;
  StorageJobMgr::ReadSlotFile(slots, 3, std::vector<uint8_t>(data, data + size), path);

  int32_t version = -1;
  if (size >= 4) std::memcpy(&version, data, 4);  // little-endian, as the file
  if (size >= 4 && version == StorageJobMgr::SAVE_VERSION) {
    Check(slots.read == 1 && slots.cleared == 0);
    // A record the list could not finish reading is unreadable, never half-saved.
    Check(slots.unreadable == (slots.readDone == 1 ? 0 : 1));
  } else if (size >= 4 && version == StorageJobMgr::DELETED_VERSION) {
    Check(slots.cleared == 1 && slots.read == 0 && slots.unreadable == 0);
  } else {
    Check(slots.read == 0 && slots.cleared == 0 && slots.unreadable == 1);
  }
  if (slots.unreadable == 1) {
    Check(g_lines.size() == 1);
    Check(g_lines[0].starts_with(path + ": ") && g_lines[0].ends_with("; slot 3 is unreadable."));
  } else {
    Check(g_lines.empty());
  }
  return 0;
}
