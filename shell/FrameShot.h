#pragma once
// The last frame drawn, kept for a PNG: developer programs take a copy of
// the back buffer after each drawn frame and write the last one at exit.
#include <cstddef>
#include <string>

#include "platform/Backend.h"
#include "platform/content/Image.h"
#include "platform/graphics/GraphicsDevice.h"

class FrameShot {
 public:
  // Copies what the device's viewport shows.
  void Capture(GraphicsDevice& device) {
    const Viewport& vp = device.GetViewport();
    image_.width = vp.Width;
    image_.height = vp.Height;
    image_.pixels.resize(static_cast<size_t>(vp.Width) * static_cast<size_t>(vp.Height));
    PlatformLayer::Graphics().ReadBackBuffer(0, 0, vp.Width, vp.Height, image_.pixels.data());
    // The window shows the colours only: subtractive drawing may leave the
    // back buffer's alpha at 0, which a picture viewer would show as holes.
    for (Color& c : image_.pixels) c.A = 255;
  }
  bool Empty() const { return image_.pixels.empty(); }
  // The captured picture, for a developer tool to adjust before writing.
  Image& Picture() { return image_; }
  // False when no frame was captured or the file cannot be written, with
  // the reason in *error when given.
  bool Write(const std::string& path, std::string* error = nullptr) const {
    if (Empty()) {
      if (error) *error = "no frame was drawn";
      return false;
    }
    return WritePng(path, image_, error);
  }

 private:
  Image image_;
};
