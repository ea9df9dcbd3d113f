#pragma once
// A render suite's own copy of the demo world, built once into a temporary
// folder and removed after the suite, and sheets loaded at once (the game
// streams them on first use).
#include <unistd.h>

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
#include "tools/demo-content/DemoContent.h"

namespace demosuite {

// Builds the demo world into a fresh temporary folder named after `tag`;
// the folder ends with '/'.
inline std::string* Build(const char* tag) {
  auto* root = new std::string(
      (std::filesystem::temp_directory_path() / (std::string(tag) + "_" + std::to_string(getpid()))).string() + "/");
  demo::BuildAll(*root);
  return root;
}

inline void Remove(std::string*& root) {
  std::error_code ec;
  if (root) std::filesystem::remove_all(*root, ec);
  delete root;
  root = nullptr;
}

// Loads sheet `name` of the sheet list now.
inline void LoadSheet(ContentManager& content, const char* name) {
  const int idx = Textures::GetTextureIdx(name);
  ASSERT_GE(idx, 0) << name;
  XTexture* t = Textures::tex[static_cast<size_t>(idx)].get();
  if (!t->GetTexture()) t->SetTexture(content.LoadTexture(std::string("gfx/") + name));
  ASSERT_NE(t->GetTexture(), nullptr) << name;
}

// Every sheet of the list at once (the game streams them on first use).
inline void LoadAllSheets(ContentManager& content) {
  for (auto& t : Textures::tex)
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
  Loaded::dialog = &dialog;
}

// A real-backend suite with its own copy of the demo world at `root_`,
// built before its first test and removed after its last; `Derived` names
// the folder with `static constexpr const char* kTag`.
template <class Derived>
class Suite : public RealBackendTest {
 protected:
  static void SetUpTestSuite() {
    RealBackendTest::SetUpTestSuite();
    root_ = Build(Derived::kTag);
  }
  static void TearDownTestSuite() {
    Remove(root_);
    RealBackendTest::TearDownTestSuite();
  }
  static inline std::string* root_ = nullptr;
};

}  // namespace demosuite
