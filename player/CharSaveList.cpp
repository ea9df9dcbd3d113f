/*
 * Fills the slot entries from the save files through a queued scan and answers the menus'
 * questions about them. Init rebuilds the entries and raises pendingScans; the storage worker then
 * clears, reads or marks slots under entryMutex, and ScanFinished lowers the count. GetFreeSlot
 * and HasSaves look at the entries only while that count is zero. Load later copies a filled entry
 * into a live player and its character.
 */
#include "player/CharSaveList.h"

#include <algorithm>

#include "base/FileMgr.h"
#include "base/Loaded.h"
#include "map/VeskStatueMgr.h"

namespace {

constexpr int kNoPlayer = -1;

std::array<std::string, CharSaveList::TOTAL_SLOTS> MakeSaveNames() {
  std::array<std::string, CharSaveList::TOTAL_SLOTS> names;
  for (int i = 0; i < CharSaveList::TOTAL_SLOTS; ++i) names[static_cast<size_t>(i)] = "dat" + std::to_string(i) + ".slv";
  return names;
}

}  // namespace

const std::array<std::string, CharSaveList::TOTAL_SLOTS> CharSaveList::saveName = MakeSaveNames();

// --- one slot --------------------------------------------------------------------

CharSaveChar::CharSaveChar(int id) : ID(id), p(id) {
  p.dataIdx = id;
  // Without the monster catalogue (tests) the display character stays bare;
  // its equipment still takes the record.
  c.Init("hero", Vector2(), Character::FACE_RIGHT, kNoPlayer, Character::TEAM_GOOD_GUYS);
}

void CharSaveChar::Clear() {
  exists = unreadable = challengeMode = deadForever = false;
  p.Reset();
  p.name.clear();
  p.stats.Reset();
  p.playerInv.Reset();
  p.challenge.Reset();
  p.dataIdx = ID;
  p.skinIdx = p.skinClass = p.hair = p.hairColor = p.beard = p.beardColor = p.eyeColor = 0;
  c.equipment.CopyFrom(CharEquipment());
  // Comes after the equipment is replaced, so the zeroed looks stand whatever the blank equipment
  // brought with it.
  p.CopyAppearanceTo(c.equipment);
}

void CharSaveChar::Read(BinaryReader& reader) {
  // Cleared before the read and set again only after it, so a record that throws half-way is not
  // taken for a save.
  exists = false;
  p.Read(reader, c.equipment);
  p.dataIdx = ID;
  unreadable = false;
  exists = true;
  // Index 0 is a real challenge; only a negative one means none is active.
  challengeMode = std::any_of(p.challenge.category.begin(), p.challenge.category.end(),
                              [](const ChallengeCategory& cat) { return cat.activeChallenge >= 0; });
  deadForever = p.challenge.category[PlayerChallenges::CATEGORY_HARDCORE].activeChallenge == 0 &&
                p.GetFlag(DEAD_FOREVER_FLAG);
}

void CharSaveChar::Load(Player& player, CharEquipment& equipment) const {
  player.CopyFrom(p, false);
  player.dataIdx = ID;
  // Time on the title and load screens is not play time.
  player.sessionStartTicks = Player::NowTicks();
  player.GetElapsedTimeStr();
  player.namelessEndFrame = player.endGameFrame = player.respawnFrame = 0;
  player.lastVeskLoc = player.lastVeskLocReserve = Vector2();

  equipment.CopyFrom(c.equipment);
  p.CopyAppearanceTo(equipment);

  player.playerInv.UpdateRunes(nullptr);  // shared with a co-op partner
  player.playerInv.UpdateEquipped(equipment);
  // Only ever raises the shared flag: a record without a statue leaves a request made elsewhere in
  // place.
  if (player.needsVeskStatue) VeskStatueMgr::State().needsVeskStatue = true;
}

// --- the list --------------------------------------------------------------------

CharSaveList::CharSaveList() {
  for (int i = 0; i < TOTAL_SLOTS; ++i) charSaveChar[static_cast<size_t>(i)] = std::make_unique<CharSaveChar>(i);
}

CharSaveList::~CharSaveList() = default;

void CharSaveList::Init(const Player& player, int job) {
  {
    // An earlier scan may still be filling entries, so they are replaced under the lock.
    std::lock_guard<std::mutex> lock(entryMutex);
    for (int i = 0; i < TOTAL_SLOTS; ++i) charSaveChar[static_cast<size_t>(i)] = std::make_unique<CharSaveChar>(i);
  }
  // Counted before the job is queued: a worker that finished first would find 0 in ScanFinished
  // and lower nothing, and the count would then stay at 1 for good.
  pendingScans.fetch_add(1, std::memory_order_acq_rel);
  StorageJobMgr::AddJob(job, player.ID);
}

CharSaveChar* CharSaveList::Entry(int slot) const {
  return slot >= 0 && slot < TOTAL_SLOTS ? charSaveChar[static_cast<size_t>(slot)].get() : nullptr;
}

int CharSaveList::GetFreeSlot() const {
  if (!ScanDone()) return SCAN_PENDING;
  for (int i = 0; i < TOTAL_SLOTS; ++i) {
    const CharSaveChar* e = Entry(i);
    if (e && !e->exists && !e->unreadable) return i;
  }
  return -1;
}

bool CharSaveList::HasSaves() {
  if (!ScanDone()) return false;
  for (int i = 0; i < TOTAL_SLOTS; ++i)
    if (const CharSaveChar* e = Entry(i); e && e->exists) return true;
  return false;
}

void CharSaveList::InstallTitleList() {
  // The list is looked up at each call, not now, so this can be installed before the list exists.
  StorageJobMgr::State().titleSlotList = []() -> StorageJobMgr::SlotList* { return Loaded::State().charSaveList; };
}

void CharSaveList::ClearSlot(int slot) {
  std::lock_guard<std::mutex> lock(entryMutex);
  if (CharSaveChar* e = Entry(slot)) e->Clear();
}

void CharSaveList::ReadSlot(int slot, BinaryReader& reader) {
  std::lock_guard<std::mutex> lock(entryMutex);
  CharSaveChar* e = Entry(slot);
  if (!e) reader.Fail("no save slot " + std::to_string(slot));
  e->Read(reader);
}

void CharSaveList::SetUnreadable(int slot) {
  std::lock_guard<std::mutex> lock(entryMutex);
  if (CharSaveChar* e = Entry(slot)) {
    e->Clear();
    e->unreadable = true;
  }
}

void CharSaveList::ScanFinished() {
  // A scan the list did not queue (Init was never called) does not count.
  int n = pendingScans.load(std::memory_order_relaxed);
  // Lowers the count by one but never below zero: 2 becomes 1, while 0 stays 0. A failed exchange
  // reloads n, so the test runs again on the current value. The release half pairs with the
  // acquire in ScanDone, which lets the main thread see the entries the worker wrote.
  while (n > 0 && !pendingScans.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel)) {
  }
}
