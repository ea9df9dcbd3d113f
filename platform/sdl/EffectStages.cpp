#include "platform/sdl/EffectStages.h"

#include <sstream>

namespace glsl {

bool SplitStages(const std::string& source, std::string* vertex, std::string* fragment, std::string* error) {
  std::string common = "#line 1\n";
  std::string* current = &common;
  std::string vs, fs;
  bool haveVs = false, haveFs = false;
  std::istringstream in(source);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    const std::string trimmed = first == std::string::npos ? std::string() : line.substr(first);
    if (trimmed.rfind("#pragma", 0) == 0) {
      std::istringstream words(trimmed);
      std::string pragma, stage, which;
      words >> pragma >> stage >> which;
      if (stage == "stage") {
        if (which == "vertex") {
          current = &vs;
          haveVs = true;
        } else if (which == "fragment") {
          current = &fs;
          haveFs = true;
        } else {
          *error = "line " + std::to_string(lineNo) + ": unknown stage \"" + which + "\"";
          return false;
        }
        *current += "#line " + std::to_string(lineNo + 1) + "\n";
        continue;
      }
    }
    if (trimmed.rfind("#version", 0) == 0) {
      *current += "\n";
      continue;
    }
    *current += line;
    *current += "\n";
  }
  if (!haveVs || !haveFs) {
    *error = "needs both \"#pragma stage vertex\" and \"#pragma stage fragment\" sections";
    return false;
  }
  // The vertex stage's own main is renamed and wrapped: after it runs, the
  // position is moved by half a pixel (the Direct3D 9 pixel-centre rule the
  // game's coordinates follow) and flipped so that row 0 of every target is
  // the top of the image.
  *vertex = "#version 330 core\nuniform vec2 vi_PixelOffset;\n#define main vi_effect_main\n" + common + vs +
            "#undef main\n"
            "void main() {\n"
            "  vi_effect_main();\n"
            "  gl_Position.xy = (gl_Position.xy + vi_PixelOffset * gl_Position.w) * vec2(1.0, -1.0);\n"
            "}\n";
  *fragment = "#version 330 core\n" + common + fs;
  return true;
}

}  // namespace glsl
