#pragma once
// A render suite on the build's shared demo world, and sheets loaded at once
// (the game streams them on first use).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/FileMgr.h"
#include "base/Loaded.h"
#include "content/DialogMgr.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "platform/content/ContentManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "tests/render/RenderSupport.h"
#include "tests/support/DemoWorldFolder.h"

namespace demosuite {

// Loads sheet `name` of the sheet list now.
inline void LoadSheet(ContentManager& content, const char* name) {
  const int idx = Textures::GetTextureIdx(name);
  ASSERT_GE(idx, 0) << name;
  XTexture* t = Textures::State().tex[static_cast<size_t>(idx)].get();
  if (!t->GetTexture()) t->SetTexture(content.LoadTexture(std::string("gfx/") + name));
  ASSERT_NE(t->GetTexture(), nullptr) << name;
}

// Every sheet of the list at once (the game streams them on first use).
inline void LoadAllSheets(ContentManager& content) {
  for (auto& t : Textures::State().tex)
    if (!t->GetTexture() && !t->name.empty() && t->name != Textures::CHARS_NAME)
      t->SetTexture(content.LoadTexture("gfx/" + t->name));
}

// The font sheets and the glyph table of the world at `root` (the table is
// read from the working folder, so the folder is changed for the read).
inline void InitText(ContentManager& content, const std::string& root) {
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(root);
  Text::Init(&content);
  std::filesystem::current_path(old);
}

// The interface atlas, the font (its glyph table is read from the working
// folder) and the UI strings of the demo world at `root`, into `dialog`,
// which becomes the loaded one.
inline void LoadInterface(ContentManager& content, const std::string& root, DialogMgr& dialog) {
  InterfaceRender::Init(&content);
  InitText(content, root);
  BinaryReader strings = BinaryReader::FromFile(root + DialogMgr::STRINGS_PATH);
  dialog.ReadLocText(strings);
  Loaded::State().dialog = &dialog;
}

// A real-backend suite that reads the shared demo world at `root_` (ending
// with '/'; a missing world fails every test in SetUp); `Derived` gives each
// suite a `root_` of its own.
template <class Derived>
class Suite : public RealBackendTest {
 protected:
  static void SetUpTestSuite() {
    RealBackendTest::SetUpTestSuite();
    root_ = new std::string;
  }
  void SetUp() override {
    RealBackendTest::SetUp();
    *root_ = demoworld::Path();
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
    RealBackendTest::TearDownTestSuite();
  }
  static inline std::string* root_ = nullptr;
};

}  // namespace demosuite
