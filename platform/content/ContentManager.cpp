#include "platform/content/ContentManager.h"

#include <condition_variable>
#include <cstdint>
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
// inflated rows, then the pixels), and a load decodes its largest images side
// by side: three of them at once more than doubled the game's peak memory.
// Decodes take turns here, in the order they asked, each starting once the
// memory of those in progress leaves room for its own; one alone always runs.
class DecodeMemory {
 public:
  static constexpr size_t kBudget = size_t(64) << 20;

  explicit DecodeMemory(size_t need) : need_(need) {
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t ticket = next_++;
    turn_.wait(lock, [&] { return ticket == serving_ && (inUse_ == 0 || inUse_ + need_ <= kBudget); });
    ++serving_;
    inUse_ += need_;
    turn_.notify_all();
  }
  ~DecodeMemory() {
    std::lock_guard<std::mutex> lock(mutex_);
    inUse_ -= need_;
    turn_.notify_all();
  }
  DecodeMemory(const DecodeMemory&) = delete;
  DecodeMemory& operator=(const DecodeMemory&) = delete;

 private:
  size_t need_;
  static inline std::mutex mutex_;
  static inline std::condition_variable turn_;
  static inline uint64_t next_ = 0, serving_ = 0;
  static inline size_t inUse_ = 0;
};

// What decoding `bytes` takes at its peak; 0 when the header gives no size
// (the decoder refuses such a file at once).
size_t DecodeNeed(const std::vector<uint8_t>& bytes) {
  int w = 0, h = 0;
  if (!ReadPngSize(bytes, w, h) || int64_t(w) * h > MaxImagePixels) return 0;
  return 2 * size_t(w) * size_t(h) * sizeof(Color);
}

// Reads and decodes one image file; errors name the path.
DecodedPixels DecodeFile(const std::string& path) {
  try {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const DecodeMemory turn(DecodeNeed(bytes));
    return DecodePixels(bytes, path);
  } catch (const ContentLoadException&) {
    throw;
  } catch (const std::exception& e) {
    throw ContentLoadException(e.what());  // names the path
  }
}

}  // namespace

Texture2D* ContentManager::LoadTexture(const std::string& assetName) {
  std::future<DecodedPixels> started;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = textures_.find(assetName); it != textures_.end()) return it->second.get();
    if (auto it = prefetched_.find(assetName); it != prefetched_.end()) {
      started = std::move(it->second);
      prefetched_.erase(it);
    }
  }
  DecodedPixels image = started.valid() ? started.get() : DecodeFile(ResolvePath(assetName, ".png"));
  auto texture = std::make_unique<Texture2D>(device_, image.width, image.height, image.pixels.get());
  image.pixels.reset();
  texture->SetName(assetName);
  return Store(mutex_, textures_, assetName, std::move(texture));
}

void ContentManager::PrefetchTextures(const std::vector<std::string>& assetNames) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const std::string& name : assetNames) {
    if (textures_.count(name) || prefetched_.count(name)) continue;
    try {
      prefetched_.emplace(name, std::async(std::launch::async, DecodeFile, ResolvePath(name, ".png")));
    } catch (const std::system_error&) {
      // No thread to spare: LoadTexture decodes it when asked.
    }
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
  std::map<std::string, std::future<DecodedPixels>> prefetched;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    prefetched.swap(prefetched_);
    textures.swap(textures_);
    effects.swap(effects_);
    sounds.swap(sounds_);
  }
  // Destroyed outside the lock (releases may reach the backend; a prefetch
  // still decoding is waited for).
}
