#pragma once
// Builds one texture sheet: cells are packed in rows (or placed at fixed
// spots), each drawn by its own function into a shared canvas; the result is
// the sheet record for the sheet list and the PNG image.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/XTexture.h"
#include "tools/demo-content/Canvas.h"

namespace demo {

class SheetBuilder {
 public:
  // Draws a cell: the canvas and the cell's rectangle in it.
  using DrawFn = std::function<void(Canvas&, const Rectangle&)>;

  SheetBuilder(std::string name, int type, int width);

  // A packed cell of w x h pixels at index `idx`; the origin is given from
  // the cell's top-left.
  void Add(int idx, std::string cellName, int w, int h, Vector2 pivot, int flags, DrawFn draw);
  // A cell at a fixed spot.
  void Place(int idx, std::string cellName, Rectangle rect, Vector2 pivot, int flags, DrawFn draw);

  // The sheet (cells by index, holes absent) and its image. The height is the
  // packed height rounded up to a multiple of 4 (at least `minHeight`).
  std::unique_ptr<XTexture> Finish(Image& image, int minHeight = 4);

  const std::string& Name() const { return name_; }

 private:
  struct Cell {
    int idx;
    XSprite sprite;
    DrawFn draw;
  };
  std::string name_;
  int type_;
  int width_;
  int x_ = 0, y_ = 0, rowH_ = 0, bottom_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace demo
