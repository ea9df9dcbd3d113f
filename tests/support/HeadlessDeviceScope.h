#pragma once
// The platform layer for a game-level test or a benchmark, for the lifetime
// of one object: a backend installed in PlatformLayer, a GraphicsDevice on it
// and SpriteTools on that device. The destructor undoes them in reverse order
// (SpriteTools::Shutdown, the device, PlatformLayer::Install(nullptr), the
// backend). A fixture that sets up in SetUp keeps one in a std::optional:
//
//   std::optional<HeadlessDeviceScope> headless_;
//   void SetUp() override { headless_.emplace(); }
//   void TearDown() override { headless_.reset(); }
//
// An unload (WorldReset::Unload, which makes the program fresh) also
// releases the sprite batch; run it in TearDown before the scope goes (the
// scope's own SpriteTools::Shutdown then finds nothing left, which is
// harmless), never after emplacing a scope, which would leave the test
// without a batch. The batch is the current program's: a fixture holding an
// OwnProgram declares it before the scope.
#include <memory>

#include "base/SpriteTools.h"
#include "tests/support/PlatformDeviceScope.h"

class HeadlessDeviceScope : public PlatformDeviceScope {
 public:
  explicit HeadlessDeviceScope(const HeadlessDeviceOptions& options = {})
      : HeadlessDeviceScope(CreateHeadlessBackend(options.backend), options) {}
  HeadlessDeviceScope(std::unique_ptr<Backend> backend, const HeadlessDeviceOptions& options)
      : PlatformDeviceScope(std::move(backend), options), spriteTools_(Device() && options.spriteTools) {
    if (spriteTools_) SpriteTools::Init(Device());
  }
// gcc 12 at -O2 takes a scope held in a std::optional for one that may
// never have been made when it inlines the destructor (a false warning).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  ~HeadlessDeviceScope() {
    if (spriteTools_) SpriteTools::Shutdown();
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

 private:
  const bool spriteTools_;
};
