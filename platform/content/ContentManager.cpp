#include "platform/content/ContentManager.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <fstream>
#include <future>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/FileRead.h"
#include "platform/audio/Audio.h"
#include "platform/content/Image.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  // Asset names come from data files: a NUL would cut the name short at the
  // system call and open another file (or a folder).
  const size_t nul = path.find('\0');
  if (nul != std::string::npos)
    throw ContentLoadException("content file name holds a NUL byte: " + path.substr(0, nul) + "\\0...");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentLoadException("content file not found: " + path);
  std::vector<uint8_t> bytes;
  bool read = false;
  try {
    read = ReadRestOfStream(in, bytes);
  } catch (const std::exception& e) {  // the stream reports some read errors by throwing
    throw ContentLoadException("cannot read content file " + path + ": " + e.what());
  }
  if (!read) throw ContentLoadException("cannot read content file " + path);
  return bytes;
}

// Looks up a cached asset; the lock is not held while loading, because a
// load from another thread waits for the main thread to upload.
template <class T>
T* Cached(std::mutex& mutex, std::map<std::string, std::unique_ptr<T>>& cache, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(name);
  return it == cache.end() ? nullptr : it->second.get();
}

// Keeps the first copy when two threads loaded the same asset at once.
template <class T>
T* Store(std::mutex& mutex, std::map<std::string, std::unique_ptr<T>>& cache, const std::string& name,
         std::unique_ptr<T> asset) {
  std::lock_guard<std::mutex> lock(mutex);
  auto [it, inserted] = cache.try_emplace(name, std::move(asset));
  return it->second.get();
}

}  // namespace

ContentManager::ContentManager(GraphicsDevice* device, std::string rootDirectory)
    : device_(device), root_(std::move(rootDirectory)) {}

ContentManager::~ContentManager() { Unload(); }

std::string ContentManager::ResolvePath(const std::string& assetName, const char* extension) const {
  std::string name = assetName;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  const std::string folder = name.substr(0, name.find('/'));
  const char* ext = extension ? extension : "";
  if (name.find('/') != std::string::npos) {
    if (folder == "gfx") ext = ".png";
    else if (folder == "fx") ext = ".glsl";
    else if (folder == "sfx") ext = ".wav";
  }
  if (root_.empty()) return name + ext;
  return root_ + (root_.back() == '/' ? "" : "/") + name + ext;
}

namespace {

// Decoding an image takes about twice its decoded size while it runs (the
// inflated rows, then the pixels), and its pixels stay until their texture
// is made: a load that decoded its largest images side by side, or decoded
// far ahead of what it uploads, more than doubled the game's peak memory.
// Decodes and the pixels they leave take memory from one budget here.
// - A large decode waits for its turn, in the order the decodes asked, and
//   for room; a small one (an eighth of the budget or less) only for room,
//   so it does not queue behind a large one.
// - A decode ahead of need (a prefetch) waits for room however long it
//   takes, so the pixels decoded ahead never hold more than the budget.
// - A decode someone waits for goes ahead when nothing else decodes, however
//   many pixels are held, so no one waits on pixels only they can release:
//   a loader's own decodes, and a prefetch once its loader waits for it.
// - The main thread never waits: it runs the uploads every loading thread
//   waits for, and decodes only the few small images it draws before the
//   load is done.
class DecodeMemory {
 public:
  static constexpr size_t kBudget = size_t(64) << 20;
  static constexpr size_t kSmall = kBudget / 8;
  enum class Wait {
    Never,            // the main thread
    UnlessAlone,      // a decode someone waits for: goes ahead when nothing else decodes
    UnlessWaitedFor,  // a prefetch: waits for room until someone waits for it
  };

  // A place in the order of decodes, taken when a decode is asked for: a
  // prefetch is asked for when queued, long before it starts, and a large
  // one takes its place in line then.
  static uint64_t TakeTicket(size_t need) {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint64_t ticket = next_++;
    if (need > kSmall) line_.emplace(ticket, need);
    return ticket;
  }
  // A ticket that will not decode (its prefetch was dropped) leaves the line.
  static void Drop(uint64_t ticket) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (line_.erase(ticket)) turn_.notify_all();
  }

  // Thrown when `stop` turned true before the decode could start.
  struct Abandoned {};

  // `waitedFor` (with UnlessWaitedFor) turns true once someone waits for
  // this decode, and `stop` when its decoder stops; Nudge must follow.
  DecodeMemory(size_t need, Wait wait, uint64_t ticket, const std::atomic<bool>* waitedFor = nullptr,
               const std::atomic<bool>* stop = nullptr)
      : held_(need) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wait != Wait::Never) {
      const bool large = held_ > kSmall;
      if (large) line_.emplace(ticket, held_);  // already there when it came with its ticket
      turn_.wait(lock, [&] {
        // A small decode leaves room for the first large one in line.
        const bool fits = large ? line_.begin()->first == ticket && inUse_ + held_ <= kBudget
                                : inUse_ + held_ + (line_.empty() ? 0 : line_.begin()->second) <= kBudget;
        const bool needed = wait == Wait::UnlessAlone || (waitedFor && waitedFor->load());
        return fits || (needed && running_ == 0) || (stop && stop->load());
      });
      if (large) {
        line_.erase(ticket);
        turn_.notify_all();  // the next in line may fit
      }
      if (stop && stop->load()) throw Abandoned{};
    }
    inUse_ += held_;
    ++running_;
  }
  // The decode is over; only `pixels` bytes stay held, until destruction.
  void Decoded(size_t pixels) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (decoding_) {
      decoding_ = false;
      --running_;
    }
    const size_t keep = std::min(pixels, held_);
    inUse_ -= held_ - keep;
    held_ = keep;
    turn_.notify_all();
  }
  ~DecodeMemory() { Decoded(0); }
  DecodeMemory(const DecodeMemory&) = delete;
  DecodeMemory& operator=(const DecodeMemory&) = delete;

  // Someone now waits for a decode that may be waiting here.
  static void Nudge() {
    std::lock_guard<std::mutex> lock(mutex_);
    turn_.notify_all();
  }

 private:
  size_t held_;
  bool decoding_ = true;
  static inline std::mutex mutex_;
  static inline std::condition_variable turn_;
  static inline uint64_t next_ = 1;                // 0: no ticket
  static inline std::map<uint64_t, size_t> line_;  // the large decodes waiting: ticket -> need
  static inline size_t inUse_ = 0;
  static inline int running_ = 0;
};

// Decoded pixels with the decode memory they hold.
struct Decoded {
  DecodedPixels image;
  std::unique_ptr<DecodeMemory> held;
};

// What decoding the image file at `path` takes at its peak, from its header;
// 0 when it has no PNG header of a size the decoder takes (the decode fails
// at once, or the read reports the file). Read ahead of the file so that
// decodes queue in the order they were started, not the order their reads
// happened to end.
size_t DecodeNeed(const std::string& path) {
  if (path.find('\0') != std::string::npos) return 0;  // the read refuses it
  std::vector<uint8_t> header(24);
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(header.data()), std::streamsize(header.size()))) return 0;
  int w = 0, h = 0;
  if (!ReadPngSize(header, w, h) || int64_t(w) * h > MaxImagePixels) return 0;
  return 2 * size_t(w) * size_t(h) * sizeof(Color);
}

// Reads and decodes one image file; errors name the path.
// `need` (DecodeNeed) and `ticket` (DecodeMemory::TakeTicket) come from when
// the decode was asked for.
Decoded DecodeFile(const std::string& path, size_t need, DecodeMemory::Wait wait, uint64_t ticket,
                   const std::atomic<bool>* waitedFor = nullptr, const std::atomic<bool>* stop = nullptr) {
  try {
    Decoded out;
    out.held = std::make_unique<DecodeMemory>(need, wait, ticket, waitedFor, stop);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    out.image = DecodePixels(bytes, path);
    out.held->Decoded(out.image.Count() * sizeof(Color));
    return out;
  } catch (const ContentLoadException&) {
    throw;
  } catch (const DecodeMemory::Abandoned&) {
    throw;
  } catch (const std::exception& e) {
    throw ContentLoadException(e.what());  // names the path
  }
}

}  // namespace

// One queued decode. Whoever claims it first decodes it: a worker, or the
// LoadTexture that wants it before any worker got to it.
struct ContentManager::Prefetch {
  std::string path;
  std::atomic<bool> claimed{false};
  std::atomic<bool> waitedFor{false};
  size_t need = 0;
  uint64_t ticket = 0;
  ~Prefetch() { DecodeMemory::Drop(ticket); }
  std::promise<Decoded> done;
  std::future<Decoded> result = done.get_future();
};

Texture2D* ContentManager::LoadTexture(const std::string& assetName) {
  std::shared_ptr<Prefetch> queued;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = textures_.find(assetName); it != textures_.end()) return it->second.get();
    if (auto it = prefetched_.find(assetName); it != prefetched_.end()) {
      queued = std::move(it->second);
      prefetched_.erase(it);
    }
  }
  Decoded decoded;
  const auto wait = device_ && device_->IsMainThread() ? DecodeMemory::Wait::Never : DecodeMemory::Wait::UnlessAlone;
  if (queued && queued->claimed.exchange(true)) {
    // A worker has it: wait for the rest of its decode.
    queued->waitedFor = true;
    DecodeMemory::Nudge();
    try {
      decoded = queued->result.get();
    } catch (const DecodeMemory::Abandoned&) {
      // Its worker stopped before it began (the manager that queued it is
      // unloading): decoded here after all.
      decoded = DecodeFile(queued->path, queued->need, wait, queued->ticket);
    }
  } else {
    if (queued) {
      decoded = DecodeFile(queued->path, queued->need, wait, queued->ticket);
    } else {
      const std::string path = ResolvePath(assetName, ".png");
      const size_t need = DecodeNeed(path);
      decoded = DecodeFile(path, need, wait, DecodeMemory::TakeTicket(need));
    }
  }
  const DecodedPixels& image = decoded.image;
  auto texture = std::make_unique<Texture2D>(device_, image.width, image.height, image.pixels.get());
  decoded = {};  // the pixels and the memory they held
  texture->SetName(assetName);
  return Store(mutex_, textures_, assetName, std::move(texture));
}

void ContentManager::PrefetchTextures(const std::vector<std::string>& assetNames) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const std::string& name : assetNames) {
    if (textures_.count(name) || prefetched_.count(name)) continue;
    auto job = std::make_shared<Prefetch>();
    job->path = ResolvePath(name, ".png");
    job->need = DecodeNeed(job->path);
    job->ticket = DecodeMemory::TakeTicket(job->need);
    prefetched_.emplace(name, job);
    prefetchQueue_.push_back(std::move(job));
  }
  // As many workers as cores, up to eight; each decode takes its turn at the
  // decode memory all the same. Without a thread to spare LoadTexture
  // decodes each one when asked.
  const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 8);
  while (prefetchers_.size() < std::min(workers, prefetchQueue_.size() + prefetchers_.size())) {
    try {
      prefetchers_.emplace_back(&ContentManager::PrefetchWork, this);
    } catch (const std::system_error&) {
      break;
    }
  }
  prefetchWake_.notify_all();
}

void ContentManager::PrefetchWork() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    prefetchWake_.wait(lock, [this] { return stopping_ || !prefetchQueue_.empty(); });
    if (stopping_) return;
    const std::shared_ptr<Prefetch> job = std::move(prefetchQueue_.front());
    prefetchQueue_.pop_front();
    if (job->claimed.exchange(true)) continue;  // its LoadTexture decoded it
    lock.unlock();
    try {
      job->done.set_value(DecodeFile(job->path, job->need, DecodeMemory::Wait::UnlessWaitedFor, job->ticket,
                                     &job->waitedFor, &stopping_));
    } catch (...) {
      job->done.set_exception(std::current_exception());
    }
    lock.lock();
  }
}

void ContentManager::AdoptPrefetches(ContentManager& other) {
  if (&other == this) return;
  std::scoped_lock both(mutex_, other.mutex_);
  if (other.root_ != root_) return;
  for (auto it = other.prefetched_.begin(); it != other.prefetched_.end();) {
    if (textures_.count(it->first) || prefetched_.count(it->first)) {
      ++it;
      continue;
    }
    prefetched_.emplace(it->first, std::move(it->second));
    it = other.prefetched_.erase(it);
  }
}

Effect* ContentManager::LoadEffect(const std::string& assetName) {
  if (Effect* e = Cached(mutex_, effects_, assetName)) return e;
  const std::string path = ResolvePath(assetName, ".glsl");
  const std::vector<uint8_t> bytes = ReadBytes(path);
  std::unique_ptr<Effect> effect;
  try {
    effect = std::make_unique<Effect>(device_, assetName, std::string(bytes.begin(), bytes.end()));
  } catch (const MainThreadClosed&) {
    throw;  // not compiled at all: the game is closing
  } catch (const std::exception& e) {
    throw ContentLoadException(std::string("cannot load ") + path + ": " + e.what());
  }
  return Store(mutex_, effects_, assetName, std::move(effect));
}

SoundEffect* ContentManager::LoadSoundEffect(const std::string& assetName) {
  if (SoundEffect* s = Cached(mutex_, sounds_, assetName)) return s;
  const std::string path = ResolvePath(assetName, ".wav");
  const std::vector<uint8_t> bytes = ReadBytes(path);
  std::unique_ptr<SoundEffect> sound;
  try {
    sound = SoundEffect::FromWav(bytes, path);
  } catch (const std::exception& e) {
    throw ContentLoadException(e.what());  // names the path
  }
  return Store(mutex_, sounds_, assetName, std::move(sound));
}

void ContentManager::Unload() {
  std::map<std::string, std::unique_ptr<Texture2D>> textures;
  std::map<std::string, std::unique_ptr<Effect>> effects;
  std::map<std::string, std::unique_ptr<SoundEffect>> sounds;
  std::map<std::string, std::shared_ptr<Prefetch>> prefetched;
  std::deque<std::shared_ptr<Prefetch>> queue;
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    prefetched.swap(prefetched_);
    queue.swap(prefetchQueue_);
    workers.swap(prefetchers_);
    stopping_ = true;
    textures.swap(textures_);
    effects.swap(effects_);
    sounds.swap(sounds_);
  }
  // A worker finishes the decode it is on; one still waiting for decode
  // memory gives it up (whoever took it over decodes it when asked), and the
  // queue's others are dropped.
  prefetchWake_.notify_all();
  DecodeMemory::Nudge();
  for (std::thread& t : workers) t.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
  }
  // The rest is destroyed outside the lock (releases may reach the backend).
}
