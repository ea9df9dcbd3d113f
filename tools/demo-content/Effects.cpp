// The effects of the demo content, one for every "fx/..." the game loads:
// GLSL 330 core with a vertex and a fragment stage. The render passes' and
// the characters' effects do what their parameters say in a plain way
// (bright pass, gaussian blur sized by its "SampleWeights" array, combine,
// refraction, water reflection, map blood, grading, tints, gore, glowing
// death, blast); the rest pass the sprite through and declare the
// parameters the game sets on them.
#include <string>
#include <string_view>

#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoNames.h"

namespace demo {
namespace {

struct EffectDef {
  std::string_view name;
  std::string_view uniforms;  // declarations of the fragment stage
  std::string_view body;      // the fragment stage's main body; "" = pass-through
};

constexpr std::string_view kPassThrough = "  fragColor = texture(Texture, vTexCoord) * vColor;\n";

// Luminance and saturation, shared by the fragment stages that need them.
#define VI_LUM "float Lum(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }\n" \
               "vec3 Sat(vec3 c, float s) { return mix(vec3(Lum(c)), c, s); }\n"

constexpr EffectDef kEffects[] = {
    // Colour grading: a vertical gradient from the top tint to the bottom
    // tint, brightness, a burn that darkens (or lifts) the mid tones, gamma,
    // and a lens curve (k, kcube); the graded scene is opaque. Tints 1,
    // brightness 1 and the rest 0 give the picture back unchanged. "parch"
    // (the boss card) prints the picture onto the parchment ParchTexture.
    {"main",
     "uniform float tR; uniform float tG; uniform float tB;\n"
     "uniform float bR; uniform float bG; uniform float bB;\n"
     "uniform float brite; uniform float gamma;\n"
     "uniform float burnR; uniform float burnG; uniform float burnB;\n"
     "uniform float k; uniform float kcube;\n"
     "uniform sampler2D ParchTexture; uniform float parch;\n",
     "  vec2 d = vTexCoord - vec2(0.5);\n"
     "  float r2 = dot(d, d);\n"
     "  vec2 uv = vec2(0.5) + d * (1.0 + r2 * (k + kcube * sqrt(r2)));\n"
     "  vec4 c = texture(Texture, uv) * vColor;\n"
     "  vec3 tint = mix(vec3(tR, tG, tB), vec3(bR, bG, bB), vTexCoord.y);\n"
     "  vec3 col = c.rgb * tint * brite;\n"
     "  vec3 paper = texture(ParchTexture, vTexCoord * 2.0).rgb;\n"
     "  col = mix(col, paper * (vec3(0.55) + 0.9 * col), clamp(parch, 0.0, 1.0));\n"
     "  col += vec3(burnR, burnG, burnB) * col * (vec3(1.0) - col);\n"
     "  col = pow(max(col, vec3(0.0)), vec3(1.0 / max(0.05, 1.0 + gamma)));\n"
     "  fragColor = vec4(col, 1.0);\n"},
    {"coopcircle", "uniform float alpha;\n", "  fragColor = texture(Texture, vTexCoord) * vColor * alpha;\n"},
    // A map layer's grading (premultiplied): saturation, then a pull toward
    // the tint colour, all times the layer's alpha "a".
    {"bloomtintgrain",
     "uniform float r; uniform float g; uniform float b; uniform float sat; uniform float tint;\n"
     "uniform float a;\n" VI_LUM,
     "  vec4 c = texture(Texture, vTexCoord) * vColor;\n"
     "  vec3 col = mix(Sat(c.rgb, sat), vec3(r, g, b) * c.a, clamp(tint, 0.0, 1.0));\n"
     "  fragColor = vec4(col, c.a) * a;\n"},
    {"pma", "", ""},
    {"pmagrain", "", ""},
    // Bright pass: what lies above the threshold, stretched back to 0..1.
    {"bloom/BloomExtract", "uniform float BloomThreshold;\n",
     "  vec4 c = texture(Texture, vTexCoord);\n"
     "  float t = clamp(BloomThreshold, 0.0, 0.99);\n"
     "  fragColor = vec4(clamp((c.rgb - vec3(t)) / (1.0 - t), 0.0, 1.0), 1.0);\n"},
    // The sprite is the blurred bloom, BaseTexture the scene, LightTexture the
    // light map (white where unlit). The scene is saturated and scaled and
    // the bloom laid over it as a screen (so a bright bloom lifts the scene
    // without flattening its contrast); the light map darkens, desaturates
    // and blurs the unlit parts; a vignette darkens the corners. Intensity
    // 0, base 1, saturations 1 and the rest 0 give the scene back unchanged.
    {"bloom/BloomCombine",
     "uniform sampler2D BaseTexture; uniform sampler2D LightTexture; uniform bool hasLight;\n"
     "uniform float BloomIntensity; uniform float BaseIntensity;\n"
     "uniform float BloomSaturation; uniform float BaseSaturation;\n"
     "uniform float BloomVignette; uniform float floorVal; uniform float lightFac;\n"
     "uniform float lightBlue; uniform float lightRed; uniform float lightThresh;\n"
     "uniform float lightDesat; uniform float darkBlur;\n" VI_LUM,
     "  vec3 blurred = texture(Texture, vTexCoord).rgb;\n"
     "  vec3 bloom = Sat(blurred, BloomSaturation) * BloomIntensity;\n"
     "  vec3 base = Sat(texture(BaseTexture, vTexCoord).rgb, BaseSaturation) * BaseIntensity;\n"
     "  if (hasLight) {\n"
     "    float dark = clamp(texture(LightTexture, vTexCoord).r - lightThresh, 0.0, 1.0) * lightFac;\n"
     "    base = mix(base, blurred, clamp(dark * darkBlur, 0.0, 1.0));\n"
     "    base = Sat(base, 1.0 - clamp(dark * lightDesat, 0.0, 1.0));\n"
     "    base *= 1.0 - clamp(dark, 0.0, 1.0);\n"
     "    base += vec3(-0.1 * lightRed, 0.0, 0.1 * lightBlue) * dark;\n"
     "  }\n"
     "  base = vec3(floorVal) + base * (1.0 - floorVal);\n"
     "  vec3 lit = vec3(1.0) - (vec3(1.0) - clamp(base, 0.0, 1.0)) * (vec3(1.0) - clamp(bloom, 0.0, 1.0));\n"
     "  vec2 d = vTexCoord - vec2(0.5);\n"
     "  float vig = clamp(1.0 - BloomVignette * dot(d, d) * 2.0, 0.0, 1.0);\n"
     "  fragColor = vec4(lit * vig, 1.0);\n"},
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
    // Each pixel is read from a point moved by what the refraction target
    // holds there (black: not moved).
    {"refract", "uniform sampler2D RefractTexture;\n",
     "  vec4 r = texture(RefractTexture, vTexCoord);\n"
     "  vec2 o = (r.rg - r.bb) * 0.04;\n"
     "  fragColor = vec4(texture(Texture, vTexCoord + o).rgb, 1.0) * vColor;\n"},
    // The surface layer (premultiplied) turned to blood where the drop
    // target is lit.
    {"mapblood",
     "uniform sampler2D DropTexture;\n"
     "uniform float a; uniform float bloodSat; uniform float bloodAlpha;\n" VI_LUM,
     "  vec4 c = texture(Texture, vTexCoord) * vColor;\n"
     "  float amount = clamp(texture(DropTexture, vTexCoord).g * bloodAlpha, 0.0, 1.0);\n"
     "  vec3 blood = Sat(vec3(0.55, 0.03, 0.02), bloodSat) * (0.4 + Lum(c.rgb));\n"
     "  fragColor = vec4(mix(c.rgb, blood * c.a, amount * 0.9), c.a) * a;\n"},
    // The target is laid from the surface downward: each pixel shows the
    // scene mirrored about the surface, moved by two waves, fading with
    // depth.
    {"water",
     "uniform sampler2D WaterTexture;\n"
     "uniform float horizon; uniform float delta; uniform float theta;\n",
     "  float v = vTexCoord.y;\n"
     "  vec2 w = texture(WaterTexture, vec2(vTexCoord.x * 3.0 + delta, v * 6.0 + theta)).rg - vec2(0.5);\n"
     "  float wave = sin(v * 90.0 + delta * 6.28) * 0.003 + sin(vTexCoord.x * 40.0 + theta * 6.28) * 0.002;\n"
     "  vec2 uv = vec2(vTexCoord.x + w.x * 0.02 + wave, horizon - v + w.y * 0.01 * v);\n"
     "  vec3 c = uv.y >= 0.0 ? texture(Texture, uv).rgb : vec3(0.0);\n"
     "  float fade = clamp(1.0 - v * 2.0, 0.0, 1.0) * 0.6;\n"
     "  fragColor = vec4(c * vec3(0.7, 0.85, 1.0), fade);\n"},
    // The silhouette colour, with v of the sprite's own colour left.
    {"veskchar", "uniform float r; uniform float g; uniform float b; uniform float v;\n",
     "  vec4 c = texture(Texture, vTexCoord) * vColor;\n"
     "  fragColor = vec4(mix(vec3(r, g, b), c.rgb, clamp(v, 0.0, 1.0)), c.a);\n"},
    // Gore spreads over the sprite through the noise as val grows.
    {"gorify", "uniform sampler2D NoiseTexture; uniform float val;\n" VI_LUM,
     "  vec4 c = texture(Texture, vTexCoord) * vColor;\n"
     "  float n = texture(NoiseTexture, vTexCoord * 4.0).r;\n"
     "  float g = smoothstep(n - 0.05, n + 0.05, clamp(val, 0.0, 1.0)) * 0.85;\n"
     "  fragColor = vec4(mix(c.rgb, vec3(0.5, 0.03, 0.03) * (0.5 + Lum(c.rgb)), g), c.a);\n"},
    {"metalgorify", "uniform sampler2D NoiseTexture; uniform float val;\n" VI_LUM,
     "  vec4 c = texture(Texture, vTexCoord) * vColor;\n"
     "  float n = texture(NoiseTexture, vTexCoord * 4.0).r;\n"
     "  float g = smoothstep(n - 0.05, n + 0.05, clamp(val, 0.0, 1.0)) * 0.85;\n"
     "  fragColor = vec4(mix(c.rgb, vec3(0.12, 0.12, 0.15) * (0.5 + Lum(c.rgb)), g), c.a);\n"},
    {"hittint", "uniform float r; uniform float g; uniform float b; uniform float p;\n",
     "  vec4 c = texture(Texture, vTexCoord) * vColor;\n"
     "  fragColor = vec4(mix(c.rgb, vec3(r, g, b) * c.a, clamp(p, 0.0, 1.0) * 0.5), c.a);\n"},
    // Blood along the blade from gradstart to gradend texels away from the
    // grip, and an element's colour and haze.
    {"weapongore",
     "uniform sampler2D NoiseTexture;\n"
     "uniform float val; uniform vec2 texSize; uniform vec2 origin; uniform float gradstart; uniform float gradend;\n"
     "uniform bool elemEnable; uniform vec3 elemColor; uniform vec3 elemHaze; uniform float elemFac;\n",
     "  vec4 c = texture(Texture, vTexCoord) * vColor;\n"
     "  float d = distance(vTexCoord * texSize, origin);\n"
     "  float n = texture(NoiseTexture, vTexCoord * 8.0).r;\n"
     "  float blood = smoothstep(gradstart, max(gradstart + 1.0, gradend), d) * clamp(val, 0.0, 1.0) * step(n, 0.75);\n"
     "  vec3 col = mix(c.rgb, vec3(0.45, 0.02, 0.02) * c.a, blood * 0.9);\n"
     "  if (elemEnable) col = col * mix(vec3(1.0), elemColor, clamp(elemFac, 0.0, 1.0) * 0.5) +\n"
     "                       elemHaze * (elemFac * 0.2 * c.a);\n"
     "  fragColor = vec4(col, c.a);\n"},
    // The dying boss burns away through the glow noise: val below 0 leaves
    // the part whole, rising it eats the part with a hot edge.
    {"glowingdeath",
     "uniform sampler2D GlowTexture;\n"
     "uniform float varIdx; uniform vec2 texTL; uniform vec2 texBR; uniform float val;\n",
     "  vec4 c = texture(Texture, vTexCoord) * vColor;\n"
     "  vec2 local = (vTexCoord - texTL) / max(texBR - texTL, vec2(1e-5));\n"
     "  float n = texture(GlowTexture, local + vec2(varIdx * 0.25)).r;\n"
     "  float t = clamp(val, 0.0, 1.5);\n"
     "  float gone = step(n + 0.5, t);\n"
     "  float edge = clamp(1.0 - abs(n + 0.5 - t) * 4.0, 0.0, 1.0) * step(0.0, val);\n"
     "  vec3 col = c.rgb + vec3(1.0, 0.7, 0.3) * edge * c.a;\n"
     "  fragColor = vec4(col, c.a) * (1.0 - gone);\n"},
    // The sprite is the dying bosses' picture; the scene (SceneTexture) is
    // pushed out from the boss's centre by outFac and the bosses added.
    {"blast", "uniform sampler2D SceneTexture;\nuniform vec2 center; uniform float outFac; uniform float alpha;\n",
     "  vec2 d = vTexCoord - center;\n"
     "  float r = length(d);\n"
     "  vec2 dir = r > 1e-5 ? d / r : vec2(0.0);\n"
     "  float push = outFac * 0.05 * exp(-r * 4.0);\n"
     "  vec3 scene = texture(SceneTexture, vTexCoord - dir * push).rgb;\n"
     "  vec3 boss = texture(Texture, vTexCoord).rgb;\n"
     "  fragColor = vec4((scene + boss) * alpha, 1.0);\n"},
    {"tint", "uniform float r; uniform float g; uniform float b;\n",
     "  vec4 c = texture(Texture, vTexCoord) * vColor;\n"
     "  fragColor = vec4(c.rgb * vec3(r, g, b), c.a);\n"},
    // The light map (white where unlit, carved by the lights) laid over the
    // scene subtractively: the glows' carving reaches further with a larger
    // light factor, and three drifting samples of the cloud stain (world
    // positions on three depth planes, 512 px a tile) mottle the dark.
    {"lightmap",
     "uniform float alpha; uniform float lightFac;\n"
     "uniform vec2 scroll; uniform vec2 scroll2; uniform vec2 scroll3; uniform vec2 scrollDif;\n"
     "uniform sampler2D CloudTexture; uniform bool hasClouds;\n",
     "  float unlit = texture(Texture, vTexCoord).r;\n"
     "  float dark = 1.0 - clamp((1.0 - unlit) * (0.5 + lightFac), 0.0, 1.0);\n"
     "  float stain = 1.0;\n"
     "  if (hasClouds) {\n"
     "    vec2 span = vTexCoord * scrollDif;\n"
     "    float c = texture(CloudTexture, fract((scroll + span) / 512.0)).r\n"
     "            + texture(CloudTexture, fract((scroll2 + span) / 512.0)).r\n"
     "            + texture(CloudTexture, fract((scroll3 + span) / 512.0)).r;\n"
     "    stain = 0.55 + 0.15 * c;\n"
     "  }\n"
     "  fragColor = vec4(vec3(dark * stain * vColor.a), 1.0);\n"},
    // The parchment over the whole screen, drifting with the camera (pX,
    // pY), tinted (r, g, b) at alpha pA (premultiplied).
    {"parchment",
     "uniform float pX; uniform float pY; uniform float pA; uniform float r; uniform float g; uniform float b;\n",
     "  vec3 t = texture(Texture, fract(vTexCoord + vec2(pX, pY))).rgb * vec3(r, g, b);\n"
     "  fragColor = vec4(t * pA, pA);\n"},
    // One edge strip of the frame, drawn subtractively: darkest at the
    // screen's edge (the strip's top row), gone h (in texture units) in,
    // with the parchment's grain stepping through three offsets.
    {"gameparch", "uniform float baseFac; uniform float parchFac; uniform float h; uniform float frame;\n",
     "  float e = clamp(1.0 - vTexCoord.y / max(h, 1e-5), 0.0, 1.0);\n"
     "  float grain = texture(Texture, vTexCoord * 2.0 + vec2(floor(frame) * 0.37, floor(frame) * 0.21)).r;\n"
     "  float dark = e * e * (0.22 + baseFac) + parchFac * (1.0 - grain) * e;\n"
     "  fragColor = vec4(vec3(dark), 1.0);\n"},
    // The title logo: its target holds the pieces in white on black, so the
    // brightness is the logo's coverage. "val" turns the white logo to its
    // inverted (dark) look; "alpha" fades it.
    {"invert", "uniform float val; uniform float alpha;\n",
     "  vec4 c = texture(Texture, vTexCoord);\n"
     "  float cover = clamp(max(c.r, max(c.g, c.b)), 0.0, 1.0);\n"
     "  vec3 shade = cover > 0.0 ? c.rgb / cover : vec3(0.0);\n"
     "  vec3 col = mix(shade, vec3(1.0) - shade, clamp(val, 0.0, 1.0));\n"
     "  fragColor = vec4(col, cover * clamp(alpha, 0.0, 1.0)) * vColor;\n"},
    // The death statue: the picture turned to blue crystal that shimmers
    // through the noise, a glint sweeping it every two seconds, and the
    // noise eating it where it lies above "min" (growing in over the first
    // second, breaking up after a strike).
    {"statue",
     "uniform sampler2D NoiseTexture;\n"
     "uniform float x; uniform float y; uniform float afac; uniform float mx; uniform float my; uniform float mfac;\n"
     "uniform float gx; uniform float gy; uniform float gfac; uniform float min;\n" VI_LUM,
     "  vec4 c = texture(Texture, vTexCoord) * vColor;\n"
     "  float n1 = texture(NoiseTexture, vTexCoord + vec2(x, y)).r;\n"
     "  float n2 = texture(NoiseTexture, vTexCoord * 2.0 + vec2(mx, my)).r;\n"
     "  vec3 col = vec3(0.45, 0.65, 0.95) * (0.35 + Lum(c.rgb)) + vec3(0.5, 0.7, 1.0) * n1 * afac * 0.4\n"
     "            + vec3(0.35, 0.25, 0.6) * n2 * mfac * 0.3;\n"
     "  float band = 1.0 - clamp(abs(dot(vTexCoord - vec2(0.5), vec2(gx, gy)) * 8.0), 0.0, 1.0);\n"
     "  col += vec3(1.0) * band * max(0.0, gfac - 0.75) * 0.6;\n"
     "  fragColor = vec4(clamp(col, 0.0, 1.0), c.a * step(n1, min));\n"},
    // A death replay's ghost: its target's picture (premultiplied) turned
    // pale and blue, a little see-through, faded by "a" as each stretch of
    // the replay comes and goes.
    {"chardraw", "uniform float a;\n" VI_LUM,
     "  vec4 c = texture(Texture, vTexCoord) * vColor;\n"
     "  vec3 straight = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);\n"
     "  vec3 pale = vec3(0.78, 0.86, 1.0) * (0.35 + Lum(straight)) * c.a;\n"
     "  fragColor = vec4(mix(c.rgb, pale, 0.65), c.a) * 0.8 * clamp(a, 0.0, 1.0);\n"},
};

std::string EffectSource(const EffectDef& e) {
  std::string s;
  s += "// Effect \"fx/" + std::string(e.name) + "\" of the demo content.\n";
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
    const EffectDef* found = nullptr;
    for (const EffectDef& e : kEffects)
      if (e.name == name) found = &e;
    const EffectDef fallback{name, "", ""};
    out.WriteText("Content/fx/" + std::string(name) + ".glsl", EffectSource(found ? *found : fallback));
  }
}

}  // namespace demo
