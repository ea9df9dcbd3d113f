#pragma once
// The program-wide list of texture sheets, read from the sheet list
// texturesheet/data/master.zcm on the loader thread, and the streaming of
// sheets on first use.
//
// The sheet list (little-endian; text = 7-bit byte count, then UTF-8):
//   int32 sheet count n, then n sheets, each: text name; int32 type; int32
//   cell count c; then c cells, each: one byte, present (non-zero) or absent;
//   if present: text cell name; int32 x, y, width, height; float32 origin x,
//   origin y; then by type: 1 (clothes) int32 character reference (unused)
//   and int32 flags; 2 (map) and 4 (char) int32 flags; others nothing.
// Sheet names are unique. After the file's sheets one more is added, "chars":
// one cell per character definition.
//
// Streaming: a sheet not loaded at start is loaded by a background thread
// started on its first use; the thread that holds the texture lock loads the
// sheets asked for in order, those a player is looking at (Hurry) before
// those asked for ahead. The lock serialises the threads, so at most one
// sheet loads at a time, and streaming never overlaps the storage jobs'
// disk work: it does not start while a job is queued or running or the
// storage cool-down runs, and waits while the storage worker works; the
// worker in turn waits while `loading` (TexturesProgram) is set.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/SheetIndex.h"
#include "services/XTexture.h"

class BinaryReader;
class ContentManager;
class GraphicsDevice;
class Texture2D;
struct TexturesProgram;
struct StorageJobMgrState;

// The sheet list: the loaded content's member (services/ServicesContent.h).
// Made on the main thread and let go there: letting it go first waits for
// every streaming thread to end (running the uploads they wait for), then
// releases the sheets and the streamed textures.
struct TexturesState {
  // All sheets in file order, then "chars".
  std::vector<std::unique_ptr<XTexture>> tex;
  // The content manager of the streaming threads (created by Init).
  ContentManager* StreamingContent = nullptr;
  // What StreamingContent points at, when Init made it.
  std::unique_ptr<ContentManager> ownStreamingContent;

  TexturesState();
  ~TexturesState();
  TexturesState(const TexturesState&) = delete;
  TexturesState& operator=(const TexturesState&) = delete;
  // Waits for the streaming threads, then lets go of the sheets and the
  // streaming content (the state is as new after).
  void Release();
};

// The sheet name index (`textures`, GetTextureIdx) is the base floor's
// SheetIndex, which the list fills.
class Textures : public SheetIndex {
 public:
  static constexpr const char* LIST_PATH = "texturesheet/data/master.zcm";
  static constexpr const char* CHARS_NAME = "chars";

  static TexturesState& State();

  // The texture lock (one for the process: it guards the disk and the
  // device, which every program shares).
  static inline std::timed_mutex textureSemaphore;

  // Reads the sheet list from dataRoot + LIST_PATH (through FileMgr), loads
  // the sheets needed at once through `content`, and adds "chars" from the
  // character definitions (read before this). Throws FileNotFoundError or
  // DataError (naming the file and offset) for a missing or bad list, and
  // ContentLoadException when a sheet loaded at once is missing; the list
  // stays as it was on any failure.
  static void Init(ContentManager* content, std::string_view dataRoot = "");

  // The asset names ("gfx/<sheet>") Init loads at once, in its order, from
  // the sheet list under dataRoot; empty when the list cannot be read (Init
  // reports that).
  static std::vector<std::string> AtStartNames(std::string_view dataRoot = "");

  // Reads the sheets of a sheet list, without textures. Throws DataError.
  static std::vector<std::unique_ptr<XTexture>> ReadSheetList(BinaryReader& reader);
  // Whether a sheet of this type and name is loaded at start (otherwise it is
  // streamed on first use).
  static bool LoadsAtStart(int type, std::string_view name);

  // Starts streaming `sheet` (XTexture::IsLoaded calls this).
  static void StartStreaming(XTexture* sheet);
  // A player is looking at something drawn from `sheet` (the hero, the
  // preview of a choice): it streams before the sheets asked for ahead, and
  // other such sheets follow it without waiting a turn. Starts streaming it
  // when it is not under way (main thread only).
  static void Hurry(XTexture* sheet);

  // Waits for every streaming thread to end, then clears the list, the
  // name map and the flags (shutdown, before the device goes). Keeps the
  // hooks below. A thread may be waiting for its upload on the main thread:
  // call this from the main thread only once no upload is pending (or after
  // the device's queue has shut down).
  static void Reset();
  // Waits for every streaming thread started so far to end (tests; the same
  // caution as Reset).
  static void JoinStreaming();
  // A streaming thread exists (started and not yet ended), whether or not it
  // has claimed the disk.
  static bool Streaming();
  // On the main thread: runs the uploads streams are waiting for (any code
  // that waits on the main thread for a stream must call it). Elsewhere it
  // does nothing. The second, for the streams of `program` (a thread that
  // was handed its part calls it so).
  static void RunPendingUploads();
  static void RunPendingUploads(TexturesProgram& program);

  // The streaming's flag and test hooks (the running program's;
  // services/ServicesProgram.h).
  static TexturesProgram& Program();

 private:
  // A streaming thread: takes the next sheet asked for (those hurried
  // first) once it holds the texture lock. `program` is the part current
  // when the thread was started, `storage` the storage queue's state it was
  // started beside, and `content` the streaming content of the list current
  // then (threads never ask for the current ones).
  static void Stream(TexturesProgram& program, const StorageJobMgrState& storage, ContentManager* content);
  static void LoadStreamed(XTexture* sheet, TexturesProgram& program, ContentManager* content);
  // JoinStreaming for the streams of `program`, running the uploads through
  // `content`'s device.
  static void JoinStreaming(TexturesProgram& program, ContentManager* content);
  friend struct TexturesState;
  friend struct TexturesProgram;
};

// The streaming's part of the running program. The streaming threads are
// given it when they start; it waits for every stream to end before it goes.
struct TexturesProgram {
  TexturesProgram() = default;
  TexturesProgram(const TexturesProgram&) = delete;
  TexturesProgram& operator=(const TexturesProgram&) = delete;
  ~TexturesProgram();

  // A sheet is being streamed. Written only under the texture lock; read
  // without it as a hint (the storage worker waits on it).
  std::atomic<bool> loading{false};
  // Tests: the streaming threads' back-off sleep (null: really sleep) and
  // their texture load (null: StreamingContent->LoadTexture).
  std::function<void(int ms)> backOffSleep;
  std::function<Texture2D*(const std::string& assetName)> streamLoad;

  // The streaming threads started from this part so far; joined by Reset,
  // JoinStreaming and this part's end.
  std::mutex threadsMutex;
  std::vector<std::thread> threads;
  // Streams not yet finished (a stream may be waiting for the main thread to
  // upload its texture).
  std::atomic<int> running{0};
  // The device of the streaming content the main thread started a stream
  // with or made last: RunPendingUploads may be called on any thread (the
  // storage worker's wait), so it finds the device here rather than in the
  // content, which only the main thread reads. Null when that content is let
  // go.
  std::atomic<GraphicsDevice*> uploadDevice{nullptr};
  // The sheets asked for and not yet taken by a thread, in the order asked
  // (under threadsMutex). There are never more of them than threads still
  // to take one, so each is taken.
  std::vector<XTexture*> pending;
};
