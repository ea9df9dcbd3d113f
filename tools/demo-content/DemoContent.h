#pragma once
// The demo-content builder: writes a small but complete content tree (data
// files through the tools/formats writers, procedurally drawn PNG sheets,
// synthesised WAV sounds, GLSL effects) into a folder the game
// runs in, and checks such a folder with the game's own readers.
//
// Everything is generated from code and seeded random numbers: building twice
// gives the same bytes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Image.h"

struct LocPair;

namespace demo {

// A small deterministic generator (splitmix64): the standard library's
// distributions differ between implementations, this does not.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // Uniform in [lo, hi).
  float Float(float lo, float hi);
  // Uniform in [lo, hi] (both included).
  int Int(int lo, int hi);

 private:
  uint64_t state_;
};

// Where the builder writes. Paths are relative to the content root; folders
// are created on demand. Images are queued and encoded together at Finish()
// (in parallel: PNG encoding is most of the build time). Every write failure
// throws std::runtime_error naming the file.
class Output {
 public:
  explicit Output(std::string root);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  const std::string& Root() const { return root_; }
  std::string PathOf(std::string_view rel) const;
  void WriteBytes(std::string_view rel, const std::vector<uint8_t>& bytes);
  void WriteText(std::string_view rel, std::string_view text);
  void QueuePng(std::string_view rel, Image image);
  // Encodes and writes an image now; may be called from several threads at
  // once.
  void WritePngNow(std::string_view rel, const Image& image) const;
  // Encodes the queued images; throws when any fails.
  void Finish();
  // Runs a writer that takes a full path and answers success.
  void WriteWith(std::string_view rel, const std::function<bool(const std::string&)>& write);

 private:
  void MakeParent(const std::string& path);
  std::string root_;
  struct PendingImage {
    std::string path;
    Image image;
  };
  std::vector<PendingImage> images_;
};

// Runs job(0) .. job(n - 1) on a few threads; returns when all are done. The
// jobs must not depend on one another (each writes only its own result).
void ParallelFor(size_t n, const std::function<void(size_t)>& job);

// The steps of the build, one per content area (each in its own file).
void BuildStrings(Output& out);     // dialog/data/strings.ztx, hud/glyph.zgx, dialog/data/dialog.zdx
void BuildItems(Output& out);       // loot/data/loot.zlx
void BuildWorldData(Output& out);   // monsters, skill tree, breakable props
void BuildCharacters(Output& out);  // character/data/*.zsx
void BuildSheets(Output& out);      // Content/gfx/*.png and texturesheet/data/master.zcm
void BuildSounds(Output& out);      // Content/sfx/*.wav and audio/sfx/data/sfx.zxp
void BuildMusic(Output& out);       // Content/sfx/sfxproj.xgs, music.xwb, music.xsb (XACT)
void BuildEffects(Output& out);     // Content/fx/*.glsl
void BuildMap(Output& out);         // map/data/fortress.zax (when the map writer exists)

// Builds the whole tree into `root` (created when missing).
void BuildAll(const std::string& root);

// Loads every file under `root` with the game's readers and checks what the
// game looks up. Returns the problems found (empty: the content is good).
std::vector<std::string> CheckAll(const std::string& root);

// The death message's texts that carry numbers or the killer's title must
// hold their "[n]" / "[m]" marks in every language: one problem per text
// that lacks one.
std::vector<std::string> CheckDeathTexts(const std::vector<LocPair>& table);

}  // namespace demo
