#pragma once
// A render suite's own copy of the demo world, built once into a temporary
// folder and removed after the suite, and sheets loaded at once (the game
// streams them on first use).
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/content/ContentManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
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

}  // namespace demosuite
