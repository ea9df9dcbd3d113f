#include "services/Textures.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <unordered_set>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/Loaded.h"
#include "base/SheetHandle.h"
#include "content/CharDefMgr.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/GraphicsDevice.h"
#include "services/StorageJobMgr.h"

namespace {

// Takes the sheet to load next: the first one a player is looking at, else
// (unless only those are wanted) the first asked for; null when none waits.
XTexture* TakeNext(TexturesProgram& program, bool urgentOnly) {
  std::lock_guard<std::mutex> lock(program.threadsMutex);
  std::vector<XTexture*>& pending = program.pending;
  auto it = std::find_if(pending.begin(), pending.end(), [](const XTexture* t) { return t->IsUrgent(); });
  if (it == pending.end() && !urgentOnly) it = pending.begin();
  if (it == pending.end()) return nullptr;
  XTexture* sheet = *it;
  pending.erase(it);
  return sheet;
}

// Gives up the sheet asked for last that no one looks at (or the last one):
// a later use asks for it again.
XTexture* DropLast(TexturesProgram& program) {
  std::lock_guard<std::mutex> lock(program.threadsMutex);
  std::vector<XTexture*>& pending = program.pending;
  if (pending.empty()) return nullptr;
  auto it = std::find_if(pending.rbegin(), pending.rend(), [](const XTexture* t) { return !t->IsUrgent(); });
  XTexture* sheet = it != pending.rend() ? *it : pending.back();
  pending.erase(std::find(pending.begin(), pending.end(), sheet));
  return sheet;
}

// On the main thread: a storage job is queued or running or its cool-down
// runs.
bool StorageHoldsStreaming() {
  const StorageJobMgrState& storage = StorageJobMgr::State();
  return !storage.storageJob.empty() || storage.busy.load() || storage.timeOut > 0;
}

// A random wait of 100..999 ms between tries. Each thread draws from its own
// generator: the shared one is not locked and belongs to the main thread.
int RandomBackOffMs() {
  thread_local std::minstd_rand gen(static_cast<unsigned>(
      std::hash<std::thread::id>{}(std::this_thread::get_id()) ^
      static_cast<size_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
  return std::uniform_int_distribution<int>(100, 999)(gen);
}

void BackOff(const TexturesProgram& program) {
  int ms = RandomBackOffMs();
  if (program.backOffSleep)
    program.backOffSleep(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

bool Textures::LoadsAtStart(int type, std::string_view name) {
  if (type == XTexture::TYPE_MAP || type == XTexture::TYPE_CHARACTER || type > XTexture::TYPE_CHAR) return true;
  if (type == XTexture::TYPE_NORMAL)
    return name == "sprites" || name == "swooshes" || name == "logosegs" || name == "smashables" ||
           name == "smashbits";
  return false;
}

std::vector<std::unique_ptr<XTexture>> Textures::ReadSheetList(BinaryReader& reader) {
  // A sheet takes at least a one-byte name, its type and its cell count.
  int32_t n = reader.ReadCount(9);
  std::vector<std::unique_ptr<XTexture>> list;
  list.reserve(static_cast<size_t>(n));
  std::unordered_set<std::string> names;
  for (int32_t i = 0; i < n; ++i) {
    size_t nameAt = reader.Position();
    std::string name = reader.ReadString();
    if (name == CHARS_NAME || !names.insert(name).second)
      throw DataError(reader.Name(), nameAt,
                      "repeated sheet name \"" + name + "\"" +
                          (name == CHARS_NAME ? " (the character sheet is added under that name)" : ""));
    int32_t type = reader.ReadInt32();
    // A cell takes at least its presence byte.
    int32_t c = reader.ReadCount(1);
    std::vector<std::optional<XSprite>> cells(static_cast<size_t>(c));
    for (int32_t j = 0; j < c; ++j) {
      if (reader.ReadByte() == 0) continue;  // an absent cell: a hole
      XSprite s;
      s.name = reader.ReadString();
      s.srcRect.X = reader.ReadInt32();
      s.srcRect.Y = reader.ReadInt32();
      s.srcRect.Width = reader.ReadInt32();
      s.srcRect.Height = reader.ReadInt32();
      s.origin = reader.ReadVector2();
      switch (type) {
        case XTexture::TYPE_CLOTHES:
          reader.ReadInt32();  // character reference, not used
          s.flags = reader.ReadInt32();
          break;
        case XTexture::TYPE_MAP:
        case XTexture::TYPE_CHAR:
          s.flags = reader.ReadInt32();
          break;
        default:
          break;
      }
      cells[static_cast<size_t>(j)] = std::move(s);
    }
    list.push_back(std::make_unique<XTexture>(std::move(name), type, std::move(cells)));
  }
  reader.ExpectEnd();
  return list;
}

namespace {

std::vector<std::unique_ptr<XTexture>> ReadListFile(std::string_view dataRoot) {
  std::string path(dataRoot);
  path += Textures::LIST_PATH;
  FileMgr::Open(path);
  std::vector<std::unique_ptr<XTexture>> list;
  try {
    list = Textures::ReadSheetList(*FileMgr::reader);
  } catch (...) {
    FileMgr::Close();
    throw;
  }
  FileMgr::Close();
  return list;
}

}  // namespace

std::vector<std::string> Textures::AtStartNames(std::string_view dataRoot) {
  std::vector<std::string> names;
  try {
    for (const auto& sheet : ReadListFile(dataRoot))
      if (LoadsAtStart(sheet->type, sheet->name)) names.push_back("gfx/" + sheet->name);
  } catch (const std::exception&) {
    names.clear();
  }
  return names;
}

void Textures::Init(ContentManager* content, std::string_view dataRoot) {
  std::vector<std::unique_ptr<XTexture>> list = ReadListFile(dataRoot);

  if (content) {
    // The sheets needed at once, decoded side by side.
    std::vector<XTexture*> atStart;
    std::vector<std::string> assets;
    for (auto& sheet : list) {
      if (!LoadsAtStart(sheet->type, sheet->name)) continue;
      atStart.push_back(sheet.get());
      assets.push_back("gfx/" + sheet->name);
    }
    const std::vector<Texture2D*> loaded = content->LoadTextures(assets);
    for (size_t i = 0; i < atStart.size(); ++i) atStart[i]->SetTexture(loaded[i]);
  }

  // The character sheet: one cell per character definition, by its path.
  std::vector<std::optional<XSprite>> charCells;
  const std::vector<CharDef>& defs = CharDefMgr::State().charDefList;
  charCells.reserve(defs.size());
  for (const CharDef& def : defs)
    charCells.emplace_back(XSprite{def.path, Rectangle(0, 0, 200, 400), Vector2(100, 380), 0});
  auto chars = std::make_unique<XTexture>(CHARS_NAME, XTexture::TYPE_CHARACTER, std::move(charCells));
  chars->SetTexture(Loaded::State().nullTex);
  list.push_back(std::move(chars));

  std::unordered_map<std::string, int> names;
  for (size_t i = 0; i < list.size(); ++i) names.emplace(list[i]->name, static_cast<int>(i));

  JoinStreaming();
  TexturesState& s = State();
  if (content) {
    s.ownStreamingContent = std::make_unique<ContentManager>(content->Device(), content->RootDirectory());
    s.StreamingContent = s.ownStreamingContent.get();
    Program().uploadDevice.store(content->Device());
  }
  s.tex = std::move(list);
  SheetIndex::State().textures = std::move(names);
  SheetListChanged();
}

void Textures::StartStreaming(XTexture* sheet) {
  // Disk reads of saves and textures never overlap: no attempt starts while
  // a storage job is queued or running or the storage cool-down runs.
  if (StorageHoldsStreaming()) return;
  sheet->isLoading.store(true, std::memory_order_release);
  // The thread loads through the streaming content current now: it never
  // reads the current content itself, which a test may swap meanwhile (the
  // content it loads for waits for it before it goes).
  ContentManager* content = State().StreamingContent;
  TexturesProgram& program = Program();
  if (content) program.uploadDevice.store(content->Device());
  try {
    std::lock_guard<std::mutex> lock(program.threadsMutex);
    program.pending.push_back(sheet);
    program.running.fetch_add(1);
    try {
      // The stream watches the part, the storage queue and the content it
      // was started beside, never the current ones, which a test may change
      // while it runs.
      program.threads.emplace_back([&program, &storage = StorageJobMgr::State(), content] {
        Textures::Stream(program, storage, content);
        program.running.fetch_sub(1);
      });
    } catch (...) {
      program.running.fetch_sub(1);
      program.pending.pop_back();
      throw;
    }
  } catch (const std::exception& e) {
    // No thread: the next use tries again.
    sheet->isLoading.store(false, std::memory_order_release);
    GameConsole::WriteLine("Could not start streaming sheet " + sheet->name + ": " + e.what());
  }
}

void Textures::Hurry(XTexture* sheet) {
  if (!sheet || sheet->isLoaded.load(std::memory_order_acquire)) return;
  sheet->urgent.store(true, std::memory_order_release);
  // A sheet already asked for goes ahead of the others where it waits.
  sheet->IsLoaded();
}

void Textures::Stream(TexturesProgram& program, const StorageJobMgrState& storage, ContentManager* content) {
  std::atomic<bool>& loading = program.loading;
  while (loading.load()) BackOff(program);
  while (storage.jobWorking.load()) BackOff(program);

  if (!textureSemaphore.try_lock_for(std::chrono::seconds(1))) {
    // Another sheet held the lock too long: one waiting sheet is given up,
    // and a later use starts a new attempt for it.
    if (XTexture* dropped = DropLast(program)) dropped->isLoading.store(false, std::memory_order_release);
    return;
  }
  loading.store(true);
  // The sheet a player is looking at first; while more of those wait (and
  // no save wants the disk) they follow at once, without waiting a turn.
  for (XTexture* sheet = TakeNext(program, false); sheet;) {
    LoadStreamed(sheet, program, content);
    // (The queue and its cool-down belong to the main thread: a running or
    // waiting storage worker is what this thread can see.)
    sheet = storage.busy.load() || storage.jobWorking.load() ? nullptr : TakeNext(program, true);
  }
  loading.store(false);
  textureSemaphore.unlock();
}

void Textures::LoadStreamed(XTexture* sheet, TexturesProgram& program, ContentManager* content) {
  std::string asset = "gfx/" + sheet->name;
  try {
    Texture2D* t = program.streamLoad ? program.streamLoad(asset) : content ? content->LoadTexture(asset) : nullptr;
    if (!t) throw ContentLoadException(asset + ": no content manager to stream from");
    sheet->SetTexture(t);
  } catch (const MainThreadClosed&) {
    // The game is closing: the sheet stays unloaded, and nothing failed.
  } catch (const std::exception& e) {
    // A missing or damaged texture leaves the sheet invisible (and is not
    // tried again) instead of ending the program.
    sheet->loadFailed.store(true, std::memory_order_release);
    GameConsole::WriteLine("Could not stream sheet " + sheet->name + ": " + e.what());
  }
  sheet->urgent.store(false, std::memory_order_release);
  sheet->isLoading.store(false, std::memory_order_release);
}

bool Textures::Streaming() {
  const TexturesProgram& program = Program();
  return program.running.load() > 0 || program.loading.load();
}

void Textures::RunPendingUploads() { RunPendingUploads(Program()); }

void Textures::RunPendingUploads(TexturesProgram& program) {
  GraphicsDevice* device = program.uploadDevice.load();
  if (device && device->IsMainThread()) device->ProcessPendingWork();
}

void Textures::JoinStreaming() { JoinStreaming(Program(), State().StreamingContent); }

void Textures::JoinStreaming(TexturesProgram& program, ContentManager* content) {
  // A stream may be waiting for the main thread to upload its texture: the
  // main thread runs that work while it waits, or the join would never end.
  GraphicsDevice* device = content ? content->Device() : nullptr;
  if (device && device->IsMainThread())
    while (program.running.load() > 0) {
      device->ProcessPendingWork();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(program.threadsMutex);
    threads.swap(program.threads);
  }
  for (std::thread& t : threads)
    if (t.joinable()) t.join();
}

// This part's own streams end before their state goes (whichever part is
// current then); their uploads run through the current content's device.
TexturesProgram::~TexturesProgram() { Textures::JoinStreaming(*this, Textures::State().StreamingContent); }

TexturesState::TexturesState() = default;

TexturesState::~TexturesState() { Release(); }

void TexturesState::Release() {
  TexturesProgram& program = Textures::Program();
  Textures::JoinStreaming(program, StreamingContent);
  tex.clear();
  {
    std::lock_guard<std::mutex> lock(program.threadsMutex);
    program.pending.clear();
  }
  if (StreamingContent) {
    GraphicsDevice* device = StreamingContent->Device();
    program.uploadDevice.compare_exchange_strong(device, nullptr);
  }
  StreamingContent = nullptr;
  ownStreamingContent.reset();
}

void Textures::Reset() {
  State().Release();
  SheetIndex::State().textures.clear();
  SheetListChanged();
  Program().loading.store(false);
}
