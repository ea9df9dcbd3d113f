// The steps of texture-sheet loading after the list, over an arbitrary list
// file: Textures::Init in a content folder that holds a few textures (and one
// broken one), so sheets named like them load at start or fail to; then the
// "chars" sheet, the name map, drawing every cell plainly and mirrored, and
// streaming a sheet on first use.
//
// Init either fails with a DataError naming the list or a ContentLoadException
// naming the texture, and then leaves no sheets behind, or it gives the list's
// sheets in file order plus "chars", every sheet needed at start with its
// texture.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/SpriteTools.h"
#include "content/CharDefMgr.h"
#include "platform/Backend.h"
#include "platform/content/ContentManager.h"
#include "platform/content/Image.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"

namespace fs = std::filesystem;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Cells drawn per sheet, so a list of huge tables stays quick.
constexpr int kDrawnCells = 64;

struct World {
  std::unique_ptr<Backend> backend;
  std::unique_ptr<GraphicsDevice> device;
  std::unique_ptr<ContentManager> content;
  std::unique_ptr<Texture2D> streamed;
  fs::path root;

  World() {
    backend = CreateHeadlessBackend();
    PlatformLayer::Install(backend.get());
    device = std::make_unique<GraphicsDevice>(&PlatformLayer::Graphics());
    root = fs::temp_directory_path() / ("vi_fuzz_sheets_" + std::to_string(getpid()));
    fs::create_directories(root / "texturesheet" / "data");
    fs::create_directories(root / "Content" / "gfx");
    for (const char* name : {"sprites", "castle", "body"}) {
      Image img{8, 4, std::vector<Color>(32, Color::White())};
      WritePng((root / "Content" / "gfx" / (std::string(name) + ".png")).string(), img);
    }
    std::ofstream(root / "Content" / "gfx" / "broken.png") << "not a png";
    content = std::make_unique<ContentManager>(device.get(), (root / "Content").string());
    streamed = std::make_unique<Texture2D>(device.get(), 8, 4);

    CharDefMgr::State().charDefList.resize(2);
    CharDefMgr::State().charDefList[0].path = "hero";
    CharDefMgr::State().charDefList[1].path = "rat";
    SpriteTools::Init(device.get());
    ScrollManager::Init(nullptr, Vector2(320, 180));
    GameConsole::SetSink([](std::string_view) {});
    Textures::Program().backOffSleep = [](int) {};
    // Streaming finds "castle" and "body"; any other name is missing.
    Textures::Program().streamLoad = [this](const std::string& asset) -> Texture2D* {
      if (asset == "gfx/castle" || asset == "gfx/body") return streamed.get();
      throw ContentLoadException("content file not found: " + asset);
    };
  }
  ~World() {
    Textures::Reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  Textures::Reset();
  const std::vector<uint8_t> bytes(data, data + size);
  {
    std::ofstream out(world.root / Textures::LIST_PATH, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // What the list alone gives, to hold the loaded sheets against.
  std::vector<std::unique_ptr<XTexture>> expected;
  bool listOk = true;
  try {
    BinaryReader r(bytes, "master.zcm");
    expected = Textures::ReadSheetList(r);
  } catch (const DataError&) {
    listOk = false;
  }

  try {
    Textures::Init(world.content.get(), world.root.string() + "/");
  } catch (const DataError& e) {
    Check(!listOk && e.Source().ends_with(Textures::LIST_PATH));
    Check(Textures::State().tex.empty() && SheetIndex::State().textures.empty());
    return 0;
  } catch (const ContentLoadException& e) {
    Check(listOk && std::string(e.what()).find("/gfx/") != std::string::npos);
    Check(Textures::State().tex.empty() && SheetIndex::State().textures.empty());
    return 0;
  }
  Check(listOk);

  const auto& tex = Textures::State().tex;
  Check(tex.size() == expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) {
    Check(tex[i]->name == expected[i]->name && tex[i]->type == expected[i]->type);
    Check(tex[i]->cell.size() == expected[i]->cell.size());
    Check(!Textures::LoadsAtStart(tex[i]->type, tex[i]->name) || tex[i]->GetTexture());
    Check(Textures::GetTextureIdx(tex[i]->name) == static_cast<int>(i));
  }
  const XTexture& chars = *tex.back();
  Check(chars.name == Textures::CHARS_NAME && chars.type == XTexture::TYPE_CHARACTER);
  Check(chars.cell.size() == CharDefMgr::State().charDefList.size());
  Check(chars.GetSprite(1) && chars.GetSprite(1)->name == "rat");
  Check(chars.GetSpriteRect(0) == Rectangle(0, 0, 200, 400));
  Check(SheetIndex::State().textures.size() == tex.size());
  Check(Textures::GetTextureIdx("no such sheet, surely") == 0);

  // Every cell, plainly and mirrored, on and off the screen, at odd scales.
  SpriteTools::BeginAlpha();
  for (const auto& sheet : tex) {
    const int cells = std::min(static_cast<int>(sheet->cell.size()) + 1, kDrawnCells);
    for (int idx = -1; idx < cells; ++idx) {
      (void)sheet->GetSpriteRect(idx);
      (void)sheet->GetSpriteOrigin(idx);
      sheet->Draw(Vector2(160, 90), idx, Vector2(1, 1), 0.5f, 1, 1, 1, 1);
      sheet->Draw(Vector2(-1e30f, 1e30f), idx, Vector2(-2, 0), std::nanf(""), 1, 1, 1, 0.5f);
      sheet->DrawFlipped(Vector2(160, 90), idx, Vector2(1, 1), 0, 1, 1, 1, 1);
      sheet->DrawFlipped(Vector2(5000, -40), idx, Vector2(3, -1), std::nanf(""), 1, 1, 1, 1);
    }
  }
  SpriteTools::End();

  // The first sheet of the list left for streaming loads on first use, or is
  // marked failed and stays invisible.
  for (size_t i = 0; i + 1 < tex.size(); ++i) {
    XTexture* sheet = tex[i].get();
    if (sheet->GetTexture()) continue;
    Check(!sheet->IsLoaded());
    Textures::JoinStreaming();
    const bool found = sheet->name == "castle" || sheet->name == "body";
    Check(sheet->IsLoaded() == found);
    Check(!sheet->IsLoading());
    break;
  }
  return 0;
}
