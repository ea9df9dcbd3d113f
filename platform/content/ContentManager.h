#pragma once
// Content by asset name under a root folder:
//   "gfx/x" -> <root>/gfx/x.png   (Texture2D; pixels as stored, straight alpha)
//   "fx/x"  -> <root>/fx/x.glsl   (Effect)
//   "sfx/x" -> <root>/sfx/x.wav   (SoundEffect)
// Loaded assets are cached by name and owned by the manager until Unload.
// Any thread may load: files are read and decoded on the calling thread and
// the GPU upload runs on the main thread (the caller waits for it).
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/content/Image.h"

class GraphicsDevice;
class Texture2D;
class Effect;
class SoundEffect;

// A missing or undecodable asset; what() names the path and the problem.
class ContentLoadException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ContentManager {
 public:
  ContentManager(GraphicsDevice* device, std::string rootDirectory = "Content");
  ~ContentManager();
  ContentManager(const ContentManager&) = delete;
  ContentManager& operator=(const ContentManager&) = delete;

  template <class T>
  T* Load(const std::string& assetName);

  Texture2D* LoadTexture(const std::string& assetName);
  // Several textures at once, in the order asked: worker threads read and
  // decode the files side by side, each texture handed to the main thread
  // as soon as it is decoded. Throws the failure of the first name (in that
  // order) that could not be loaded; the others are loaded all the same.
  std::vector<Texture2D*> LoadTextures(const std::vector<std::string>& assetNames);
  // Queues these textures for reading and decoding by the manager's own
  // worker threads (a few, started on the first call) and returns at once;
  // they are taken in the order asked. A later LoadTexture of one of them
  // waits only for what is left of its decode, or decodes it itself when no
  // worker has got to it yet, then uploads it. A loader names what it will
  // need first thing, so the decodes run beside everything else it does. A
  // file that cannot be decoded fails in that LoadTexture, as it would have.
  // Names already loaded or queued are skipped. Needs no device: a manager
  // without one may prefetch for another (AdoptPrefetches).
  void PrefetchTextures(const std::vector<std::string>& assetNames);
  // Takes over the prefetches `other` has not handed out, when both read the
  // same root folder (names this manager has loaded or queued stay with
  // `other`). Their decodes go on on `other`'s workers, so `other` must live
  // until this manager is done with them; any `other` has not started by
  // then are decoded here when asked for.
  void AdoptPrefetches(ContentManager& other);
  Effect* LoadEffect(const std::string& assetName);
  SoundEffect* LoadSoundEffect(const std::string& assetName);
  void Unload();

  const std::string& RootDirectory() const { return root_; }
  void SetRootDirectory(std::string root) { root_ = std::move(root); }
  // The file an asset name maps to (by its leading folder).
  std::string ResolvePath(const std::string& assetName, const char* extension) const;
  GraphicsDevice* Device() const { return device_; }

 private:
  GraphicsDevice* device_;
  std::string root_;
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Texture2D>> textures_;
  struct Prefetch;
  void PrefetchWork();
  // Prefetches not yet taken by LoadTexture, by name; the queue holds those
  // no worker has started, in the order asked.
  std::map<std::string, std::shared_ptr<Prefetch>> prefetched_;
  std::deque<std::shared_ptr<Prefetch>> prefetchQueue_;
  std::condition_variable prefetchWake_;
  std::vector<std::thread> prefetchers_;
  std::atomic<bool> stopping_{false};
  std::map<std::string, std::unique_ptr<Effect>> effects_;
  std::map<std::string, std::unique_ptr<SoundEffect>> sounds_;
};

template <>
inline Texture2D* ContentManager::Load<Texture2D>(const std::string& n) { return LoadTexture(n); }
template <>
inline Effect* ContentManager::Load<Effect>(const std::string& n) { return LoadEffect(n); }
template <>
inline SoundEffect* ContentManager::Load<SoundEffect>(const std::string& n) { return LoadSoundEffect(n); }
