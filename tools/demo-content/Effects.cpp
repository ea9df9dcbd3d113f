// Placeholder effects for every "fx/..." the game loads: GLSL 330 core with a
// vertex and a fragment stage. Each passes the sprite through (texture times
// vertex colour) and declares the parameters the game sets on it, so a real
// effect can later replace the file without any code change. The bloom blur
// does blur: the game sizes its weights from the shader's array.
#include <string>
#include <string_view>

#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoNames.h"

namespace demo {
namespace {

struct EffectSpec {
  std::string_view name;
  std::string_view uniforms;  // declarations of the fragment stage
  std::string_view body;      // the fragment stage's main body; "" = pass-through
};

constexpr std::string_view kPassThrough = "  fragColor = texture(Texture, vTexCoord) * vColor;\n";

constexpr EffectSpec kEffects[] = {
    {"main",
     "uniform float tR; uniform float tG; uniform float tB;\n"
     "uniform float bR; uniform float bG; uniform float bB;\n"
     "uniform float k; uniform float kcube;\n",
     ""},
    {"coopcircle", "uniform float alpha;\n", ""},
    {"bloomtintgrain", "uniform float r; uniform float g; uniform float b; uniform float sat; uniform float tint;\n", ""},
    {"pma", "", ""},
    {"pmagrain", "", ""},
    {"bloom/BloomExtract", "uniform float BloomThreshold;\n", ""},
    {"bloom/BloomCombine",
     "uniform float BloomIntensity; uniform float BaseIntensity;\n"
     "uniform float BloomSaturation; uniform float BaseSaturation;\n"
     "uniform float BloomVignette; uniform float floorVal; uniform float lightFac;\n"
     "uniform float lightBlue; uniform float lightRed; uniform float lightThresh;\n"
     "uniform float lightDesat; uniform float darkBlur;\n",
     ""},
    {"bloom/RedBloomCombine",
     "uniform float BloomIntensity; uniform float BaseIntensity;\n"
     "uniform float BloomSaturation; uniform float BaseSaturation;\n",
     ""},
    {"bloom/GaussianBlur", "uniform float SampleWeights[15];\nuniform float SampleOffsets[30];\n",
     "  vec4 sum = vec4(0.0);\n"
     "  float total = 0.0;\n"
     "  for (int i = 0; i < 15; ++i) {\n"
     "    vec2 o = vec2(SampleOffsets[2 * i], SampleOffsets[2 * i + 1]);\n"
     "    sum += texture(Texture, vTexCoord + o) * SampleWeights[i];\n"
     "    total += SampleWeights[i];\n"
     "  }\n"
     "  fragColor = (total > 0.0 ? sum / total : texture(Texture, vTexCoord)) * vColor;\n"},
    {"refract", "", ""},
    {"mapblood", "uniform float a; uniform float bloodSat; uniform float bloodAlpha;\n", ""},
    {"water", "uniform float horizon; uniform float delta; uniform float theta;\n", ""},
    {"veskchar", "uniform float r; uniform float g; uniform float b; uniform float v;\n", ""},
    {"gorify", "uniform float val;\n", ""},
    {"metalgorify", "uniform float val;\n", ""},
    {"hittint", "uniform float r; uniform float g; uniform float b; uniform float p;\n",
     "  vec4 c = texture(Texture, vTexCoord) * vColor;\n"
     "  fragColor = vec4(mix(c.rgb, vec3(r, g, b) * c.a, clamp(p, 0.0, 1.0) * 0.5), c.a);\n"},
    {"weapongore",
     "uniform float val; uniform vec2 texSize; uniform vec2 origin; uniform float gradstart; uniform float gradend;\n"
     "uniform bool elemEnable; uniform vec3 elemColor; uniform vec3 elemHaze; uniform float elemFac;\n",
     ""},
    {"glowingdeath", "uniform float varIdx; uniform vec2 texTL; uniform vec2 texBR; uniform float val;\n", ""},
    {"blast", "uniform vec2 center; uniform float outFac; uniform float alpha;\n", ""},
    {"tint", "uniform float r; uniform float g; uniform float b;\n",
     "  vec4 c = texture(Texture, vTexCoord) * vColor;\n"
     "  fragColor = vec4(c.rgb * vec3(r, g, b), c.a);\n"},
    {"lightmap", "uniform float alpha; uniform vec2 scroll; uniform vec2 scroll2; uniform vec2 scroll3;\n", ""},
    {"parchment", "", ""},
    {"gameparch", "", ""},
    {"invert", "", ""},
    {"statue", "", ""},
    {"chardraw", "uniform float a;\n", ""},
};

std::string EffectSource(const EffectSpec& e) {
  std::string s;
  s += "// Placeholder effect \"fx/" + std::string(e.name) + "\" of the demo content: the sprite passes\n";
  s += "// through; the parameters the game sets are declared.\n";
  s += "uniform mat4 MatrixTransform;\n\n";
  s += "#pragma stage vertex\n";
  s += "in vec3 position;\nin vec4 color;\nin vec2 texCoord;\nout vec4 vColor;\nout vec2 vTexCoord;\n";
  s += "void main() {\n  gl_Position = MatrixTransform * vec4(position, 1.0);\n  vColor = color;\n  vTexCoord = texCoord;\n}\n\n";
  s += "#pragma stage fragment\n";
  s += "uniform sampler2D Texture;\n";
  s += std::string(e.uniforms);
  s += "in vec4 vColor;\nin vec2 vTexCoord;\nout vec4 fragColor;\n";
  s += "void main() {\n";
  s += std::string(e.body.empty() ? kPassThrough : e.body);
  s += "}\n";
  return s;
}

}  // namespace

void BuildEffects(Output& out) {
  for (std::string_view name : kEffectNames) {
    const EffectSpec* found = nullptr;
    for (const EffectSpec& e : kEffects)
      if (e.name == name) found = &e;
    const EffectSpec fallback{name, "", ""};
    out.WriteText("Content/fx/" + std::string(name) + ".glsl", EffectSource(found ? *found : fallback));
  }
}

}  // namespace demo
