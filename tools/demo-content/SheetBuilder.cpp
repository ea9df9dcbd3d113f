/*
 * Queues cells as sprite records with draw functions and paints only in Finish, once the lowest
 * edge reached by Add's left-to-right rows and Place's fixed spots gives the canvas height.
 */
#include "tools/demo-content/SheetBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace demo {

namespace {
// Margin on each side of a packed cell, so neighbours in a row lie 4 pixels apart.
constexpr int kPad = 2;
}

SheetBuilder::SheetBuilder(std::string name, int type, int width)
    : name_(std::move(name)), type_(type), width_(width) {}

void SheetBuilder::Add(int idx, std::string cellName, int w, int h, Vector2 pivot, int flags, DrawFn draw) {
  if (w + 2 * kPad > width_) throw std::logic_error(name_ + ": cell " + cellName + " is wider than the sheet");
  // At width 512, cells 240 wide take 244 each: two fit (488), the third opens a row under the
  // tallest.
  if (x_ + w + 2 * kPad > width_) {
    x_ = 0;
    y_ += rowH_;
    rowH_ = 0;
  }
  const Rectangle rect(x_ + kPad, y_ + kPad, w, h);
  x_ += w + 2 * kPad;
  rowH_ = std::max(rowH_, h + 2 * kPad);
  bottom_ = std::max(bottom_, y_ + rowH_);
  Place(idx, std::move(cellName), rect, pivot, flags, std::move(draw));
}

void SheetBuilder::Place(int idx, std::string cellName, Rectangle rect, Vector2 pivot, int flags, DrawFn draw) {
  Cell c;
  c.idx = idx;
  c.sprite.name = std::move(cellName);
  c.sprite.srcRect = rect;
  c.sprite.origin = Vector2(static_cast<float>(rect.X) + pivot.X, static_cast<float>(rect.Y) + pivot.Y);
  c.sprite.flags = flags;
  c.draw = std::move(draw);
  // The row cursor stays put here, so a fixed cell reserves no room from Add.
  bottom_ = std::max(bottom_, rect.Bottom());
  cells_.push_back(std::move(c));
}

std::unique_ptr<XTexture> SheetBuilder::Finish(Image& image, int minHeight) {
  // A bottom edge of 70 gives 73 / 4 * 4 = 72.
  int height = std::max(minHeight, (bottom_ + 3) / 4 * 4);
  Canvas canvas(width_, height);
  int count = 0;
  for (const Cell& c : cells_) count = std::max(count, c.idx + 1);
  // Sized by the highest index; skipped ones stay empty.
  std::vector<std::optional<XSprite>> table(static_cast<size_t>(count));
  for (const Cell& c : cells_) {
    if (table[static_cast<size_t>(c.idx)]) throw std::logic_error(name_ + ": cell index used twice");
    table[static_cast<size_t>(c.idx)] = c.sprite;
    if (c.draw) c.draw(canvas, c.sprite.srcRect);
  }
  image = canvas.Take();
  return std::make_unique<XTexture>(name_, type_, std::move(table));
}

}  // namespace demo
