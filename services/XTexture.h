#pragma once
// One texture sheet: a texture plus a table of named cells (source
// rectangle, origin, flag word), drawn by cell index.
//
// Sheets that are not needed at start are streamed in on first use: a
// caller asks IsLoaded() every time it would draw and skips the draw while it
// answers false. The first such call starts a background thread that loads
// the texture (see Textures for the lock and the rules it follows).
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"
#include "services/XSprite.h"

class Texture2D;

class XTexture {
 public:
  static constexpr int TYPE_NORMAL = 0;
  static constexpr int TYPE_CLOTHES = 1;
  static constexpr int TYPE_MAP = 2;
  static constexpr int TYPE_CHARACTER = 3;
  static constexpr int TYPE_CHAR = 4;
  static constexpr int TYPE_CHAR_VAR = 5;
  // The size of an empty sheet's cell table.
  static constexpr int MAX_CELLS = 128;

  // The texture is the content "gfx/" + name.
  std::string name;
  int type = TYPE_NORMAL;
  // Cells by index; an entry may be absent (a hole in the table).
  std::vector<std::optional<XSprite>> cell;

  // An empty sheet with MAX_CELLS absent cells.
  XTexture();
  XTexture(std::string name, int type, std::vector<std::optional<XSprite>> cells);
  XTexture(const XTexture&) = delete;
  XTexture& operator=(const XTexture&) = delete;

  // True when the texture is present. Otherwise it may start streaming the
  // sheet (main thread only) and answers false for this frame.
  bool IsLoaded();

  // Draws cell idx at screen point loc, rotated about the cell's origin,
  // scaled, with colour (r, g, b, a) in 0..1, through the shared sprite
  // batch (SpriteTools::State().sprite, begun by the caller). A NaN rotation draws
  // as 0. An index past the table, an absent cell or a missing texture draws
  // nothing.
  void Draw(Vector2 loc, int idx, Vector2 scale, float rotation, float r, float g, float b, float a) const;
  // The same, mirrored left to right about the cell's origin; skipped when
  // the cell's extent lies wholly off the screen.
  void DrawFlipped(Vector2 loc, int idx, Vector2 scale, float rotation, float r, float g, float b,
                   float a) const;

  // The cell's rectangle and origin; empty and (0, 0) for an index past the
  // table or an absent cell.
  Rectangle GetSpriteRect(int idx) const;
  Vector2 GetSpriteOrigin(int idx) const;
  // The cell, or null for an index past the table or an absent cell.
  const XSprite* GetSprite(int idx) const;
  // Null until the sheet is loaded.
  Texture2D* GetTexture() const { return texture.load(std::memory_order_acquire); }

  // Stores the texture and marks the sheet loaded (loader and streaming
  // threads; the main thread only reads).
  void SetTexture(Texture2D* t);
  bool IsLoading() const { return isLoading.load(std::memory_order_acquire); }
  // The texture could not be loaded and is not tried again: nothing waiting
  // for this sheet should wait longer.
  bool LoadFailed() const { return loadFailed.load(std::memory_order_acquire); }
  // A player is looking at it: it streams before sheets asked for ahead
  // (Textures::Hurry).
  bool IsUrgent() const { return urgent.load(std::memory_order_acquire); }

 private:
  friend class Textures;
  // Set by the thread that stores the texture, after the texture.
  std::atomic<Texture2D*> texture{nullptr};
  std::atomic<bool> isLoaded{false};
  // A streaming attempt is under way.
  std::atomic<bool> isLoading{false};
  // The texture could not be loaded: no further attempts are made.
  std::atomic<bool> loadFailed{false};
  std::atomic<bool> urgent{false};
};
