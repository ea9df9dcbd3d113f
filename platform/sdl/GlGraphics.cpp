/*
 * Draws sprites and user primitives through OpenGL into an off-screen back buffer or a render
 * target; Present scales the back buffer into the window. Sprite vertices go into a ring through
 * MapSprites and UnmapSprites, DrawSprites holds a draw back while the next ones match its state,
 * and FlushSprites issues it, so code that changes GL state or textures has to flush first.
 * Members mirror the GL bindings to skip repeated calls; a direct GL call must restore the binding
 * or mark the mirror unknown. Fences tell how far the GPU has read the mapped rings before a place
 * is written again.
 */
#include "platform/sdl/GlGraphics.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/graphics/Effect.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "platform/sdl/EffectStages.h"
#include "platform/sdl/SdlWindow.h"

// Position takes 12 bytes, colour 4 and texture coordinate 8, which makes 24 without padding. The
// ring offsets and attribute pointers rest on this size.
static_assert(sizeof(VertexPositionColorTexture) == 24, "vertex layout is uploaded as is");
static_assert(sizeof(Color) == 4, "pixels are uploaded as RGBA bytes");

namespace {

constexpr GLsizei kVertexSize = sizeof(VertexPositionColorTexture);
// Four corners of 24 bytes: 96 bytes a sprite.
constexpr size_t kSpriteBytes = 4 * sizeof(VertexPositionColorTexture);

// Attribute slots shared by every program.
constexpr GLuint kAttrPosition = 0, kAttrColor = 1, kAttrTexCoord = 2;

// Both stages in one text, taken apart by glsl::SplitStages in BuildProgram. The input names must
// stay `position`, `color` and `texCoord`, because BuildProgram binds the shared attribute slots
// by those names.
const char* const kSpriteSource = R"(#pragma stage vertex
uniform mat4 MatrixTransform;
in vec3 position;
in vec4 color;
in vec2 texCoord;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
  gl_Position = MatrixTransform * vec4(position, 1.0);
  vColor = color;
  vTexCoord = texCoord;
}
#pragma stage fragment
uniform sampler2D Texture;
in vec4 vColor;
in vec2 vTexCoord;
out vec4 fragColor;
void main() { fragColor = texture(Texture, vTexCoord) * vColor; }
)";

// The framework's BasicEffect, reduced to what the game uses: transform,
// optional texture, optional vertex colour, diffuse colour and alpha.
const char* const kBasicSource = R"(#pragma stage vertex
uniform mat4 WorldViewProj;
in vec3 position;
in vec4 color;
in vec2 texCoord;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
  gl_Position = WorldViewProj * vec4(position, 1.0);
  vColor = color;
  vTexCoord = texCoord;
}
#pragma stage fragment
uniform sampler2D Texture;
uniform vec4 DiffuseColor;
uniform int BasicFlags;  // 1: texture, 2: vertex colour
in vec4 vColor;
in vec2 vTexCoord;
out vec4 fragColor;
void main() {
  vec4 c = DiffuseColor;
  if ((BasicFlags & 2) != 0) c *= vColor;
  if ((BasicFlags & 1) != 0) c *= texture(Texture, vTexCoord);
  fragColor = c;
}
)";

// Returns the shader, which the caller must delete, or 0 with the driver's message in `log`. A
// failed shader is deleted here.
GLuint CompileShader(GLenum type, const std::string& text, std::string* log) {
  GLuint shader = glCreateShader(type);
  const char* src = text.c_str();
  glShaderSource(shader, 1, &src, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // The length may be reported as 0, so at least one byte is kept. Going through c_str() below
    // cuts the text at its terminating zero, which the reported length includes.
    std::string msg(size_t(std::max(len, 1)), '\0');
    glGetShaderInfoLog(shader, len, nullptr, msg.data());
    *log = (type == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + std::string(msg.c_str());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLenum BlendFactor(Blend b) {
  switch (b) {
    case Blend::One: return GL_ONE;
    case Blend::Zero: return GL_ZERO;
    case Blend::SourceColor: return GL_SRC_COLOR;
    case Blend::InverseSourceColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SourceAlpha: return GL_SRC_ALPHA;
    case Blend::InverseSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestinationColor: return GL_DST_COLOR;
    case Blend::InverseDestinationColor: return GL_ONE_MINUS_DST_COLOR;
    case Blend::DestinationAlpha: return GL_DST_ALPHA;
    case Blend::InverseDestinationAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend::BlendFactor: return GL_CONSTANT_COLOR;
    case Blend::InverseBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
    case Blend::SourceAlphaSaturation: return GL_SRC_ALPHA_SATURATE;
  }
  // Reached only by a value outside the enumeration; the named ones have all returned above.
  return GL_ONE;
}

GLenum BlendEquation(BlendFunction f) {
  switch (f) {
    case BlendFunction::Add: return GL_FUNC_ADD;
    case BlendFunction::Subtract: return GL_FUNC_SUBTRACT;
    case BlendFunction::ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendFunction::Min: return GL_MIN;
    case BlendFunction::Max: return GL_MAX;
  }
  return GL_FUNC_ADD;
}

GLint AddressMode(TextureAddressMode m) {
  switch (m) {
    case TextureAddressMode::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureAddressMode::Wrap: return GL_REPEAT;
    case TextureAddressMode::Mirror: return GL_MIRRORED_REPEAT;
  }
  return GL_CLAMP_TO_EDGE;
}

// Records the layout in the bound vertex array, together with the buffer bound to GL_ARRAY_BUFFER
// at this moment. Both must be bound before the call, and a buffer replaced later under another
// name would need the call again.
void SetupVertexLayout() {
  glEnableVertexAttribArray(kAttrPosition);
  glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, kVertexSize,
                        reinterpret_cast<const void*>(offsetof(VertexPositionColorTexture, Position)));
  glEnableVertexAttribArray(kAttrColor);
  // Normalised: a colour byte of 255 arrives in the shader as 1.0.
  glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexSize,
                        reinterpret_cast<const void*>(offsetof(VertexPositionColorTexture, Col)));
  glEnableVertexAttribArray(kAttrTexCoord);
  glVertexAttribPointer(kAttrTexCoord, 2, GL_FLOAT, GL_FALSE, kVertexSize,
                        reinterpret_cast<const void*>(offsetof(VertexPositionColorTexture, TextureCoordinate)));
}

}  // namespace

// One number per distinct sampler object: filter, address modes and
// anisotropy.
static uint32_t SamplerKey(const SamplerState& s) {
  // The anisotropy counts only for the anisotropic filter. Taking 1 otherwise keeps two linear
  // samplers that differ in an unused MaxAnisotropy from becoming two sampler objects.
  const int aniso = s.Filter == TextureFilter::Anisotropic ? std::clamp(s.MaxAnisotropy, 1, 16) : 1;
  // Four bits each for the filter and the two address modes, then the anisotropy from bit 12 up: a
  // value of 4 adds 4 << 12 = 16384. An enumeration value of 16 or more would run into the next
  // field.
  return uint32_t(s.Filter) | uint32_t(s.AddressU) << 4 | uint32_t(s.AddressV) << 8 | uint32_t(aniso) << 12;
}

// The sampler for an effect's extra textures (units 1 and up). The
// framework left those samplers at LinearWrap, and the game never changes
// them.
static const SamplerState& ExtraTextureSampler() { return SamplerState::LinearWrap; }

// Needs a current GL context, and the constructing thread becomes the one the drawing calls are
// accepted from. A stock program that does not build ends the constructor early, before any buffer
// or back buffer exists and before `ok_` is set from the GL error state.
GlGraphics::GlGraphics(SdlWindow* window, int backBufferWidth, int backBufferHeight, std::string* error)
    : window_(window), mainThread_(std::this_thread::get_id()) {
  std::string err;
  if (!BuildProgram("sprite", kSpriteSource, &spriteProgram_, &err) ||
      !BuildProgram("basic", kBasicSource, &basicProgram_, &err)) {
    if (error) *error = "stock program: " + err;
    return;
  }
  spriteTransformLoc_ = glGetUniformLocation(spriteProgram_.program, "MatrixTransform");
  basicWvp_ = glGetUniformLocation(basicProgram_.program, "WorldViewProj");
  basicDiffuse_ = glGetUniformLocation(basicProgram_.program, "DiffuseColor");
  basicFlags_ = glGetUniformLocation(basicProgram_.program, "BasicFlags");

  anisotropic_ = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                 epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
  // The limit is asked for only with the extension present, since the query would otherwise raise
  // a GL error and fail the check at the end.
  if (anisotropic_) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);

  // Sprite quads: a fixed index buffer (TL, TR, BL / TR, BR, BL per quad)
  // and a ring of vertices drawn with a base vertex.
  glGenVertexArrays(1, &spriteVao_);
  glBindVertexArray(spriteVao_);
  // The indices are 16 bits wide, so the last corner, kMaxSpritesPerDraw * 4 - 1, must not exceed
  // 65535: at most 16384 sprites a draw.
  std::vector<uint16_t> quad(size_t(kMaxSpritesPerDraw) * 6);
  for (int i = 0; i < kMaxSpritesPerDraw; ++i) {
    const uint16_t v = uint16_t(i * 4);
    uint16_t* q = &quad[size_t(i) * 6];
    // Quad 1 starts at vertex 4 and gets 4, 5, 6 and 5, 7, 6. The corners therefore have to be
    // written in the order TL, TR, BL, BR.
    q[0] = v;
    q[1] = uint16_t(v + 1);
    q[2] = uint16_t(v + 2);
    q[3] = uint16_t(v + 1);
    q[4] = uint16_t(v + 3);
    q[5] = uint16_t(v + 2);
  }
  glGenBuffers(1, &quadIndices_);
  // The element buffer binding belongs to the bound vertex array, so this must happen while
  // spriteVao_ is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quad.size() * sizeof(uint16_t)), quad.data(), GL_STATIC_DRAW);
  // The sprite ring: mapped once for good where the driver has buffer
  // storage, otherwise mirrored in memory and uploaded a batch at a time.
  const GLsizeiptr ringBytes = GLsizeiptr(size_t(kRingSprites) * kSpriteBytes);
  glGenBuffers(1, &ring_.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, ring_.buffer);
  if (persistentSpriteRing && (epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_buffer_storage"))) {
    // Persistent lets the GPU draw from the buffer while it stays mapped; coherent makes written
    // vertices visible to it without an explicit flush. Neither keeps the CPU from overwriting
    // vertices still to be read, which is what the ring fences are for.
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glBufferStorage(GL_ARRAY_BUFFER, ringBytes, nullptr, flags);
    ring_.base = static_cast<VertexPositionColorTexture*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, ringBytes, flags));
    ring_.persistent = ring_.base != nullptr;
    if (!ring_.persistent) {
      // Storage made but no mapping: a fresh buffer for the other path.
      glDeleteBuffers(1, &ring_.buffer);
      glGenBuffers(1, &ring_.buffer);
      glBindBuffer(GL_ARRAY_BUFFER, ring_.buffer);
    }
  }
  if (!ring_.persistent) {
    glBufferData(GL_ARRAY_BUFFER, ringBytes, nullptr, GL_STREAM_DRAW);
    // `ring_.base` points into this vector from here on. Resizing it later would leave the base
    // and the rooms handed out dangling.
    ring_.mirror.resize(size_t(kRingSprites) * 4);
    ring_.base = ring_.mirror.data();
  }
  // Comes after the choice of ring path, because the layout records the buffer name and the
  // fallback may have replaced it.
  SetupVertexLayout();

  glGenVertexArrays(1, &primVao_);
  glBindVertexArray(primVao_);
  primVertices_.target = GL_ARRAY_BUFFER;
  primVertices_.capacity = 256 * 1024;
  glGenBuffers(1, &primVertices_.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, primVertices_.buffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(primVertices_.capacity), nullptr, GL_STREAM_DRAW);
  SetupVertexLayout();
  primIndices_.target = GL_ELEMENT_ARRAY_BUFFER;
  primIndices_.capacity = 64 * 1024;
  glGenBuffers(1, &primIndices_.buffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, primIndices_.buffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(primIndices_.capacity), nullptr, GL_STREAM_DRAW);
  // The mesh ring, where the driver has buffer storage: vertices and
  // indices of user primitives side by side in one buffer mapped for good.
  if (ring_.persistent) {
    // Tried only when the sprite ring got its mapping. If this mapping fails, `mesh_.persistent`
    // stays false and DrawPrimitives uses the two stream buffers made above.
    glGenVertexArrays(1, &mesh_.vao);
    glBindVertexArray(mesh_.vao);
    glGenBuffers(1, &mesh_.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh_.buffer);
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glBufferStorage(GL_ARRAY_BUFFER, GLsizeiptr(kMeshRingBytes), nullptr, flags);
    mesh_.base = static_cast<unsigned char*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(kMeshRingBytes), flags));
    mesh_.persistent = mesh_.base != nullptr;
    // The same buffer serves both targets, so one vertex array covers vertices and indices at
    // different offsets.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh_.buffer);
    SetupVertexLayout();
  }
  // A vertex array left bound would take over the next element buffer binding made by other code.
  glBindVertexArray(0);

  // Blending stays on for good; ApplyBlend changes only equations and factors, so an opaque draw
  // is one with the factors One and Zero.
  glEnable(GL_BLEND);
  // With a white constant, Blend::BlendFactor acts as one and Blend::InverseBlendFactor as zero.
  glBlendColor(1, 1, 1, 1);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CCW);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);

  CreateBackBuffer(backBufferWidth, backBufferHeight);
  viewport_.Width = bbWidth_;
  viewport_.Height = bbHeight_;
  glViewport(0, 0, bbWidth_, bbHeight_);
  // GL keeps an error until it is asked for, so this one query also catches failures of the
  // earlier set-up calls.
  ok_ = glGetError() == GL_NO_ERROR;
  if (!ok_ && error) *error = "OpenGL reported an error while setting up the renderer";
}

// Needs a current context; a string the driver does not give shows as "?".
std::string GlGraphics::Describe() const {
  const auto text = [](GLenum name) {
    const GLubyte* t = glGetString(name);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("?");
  };
  return "OpenGL " + text(GL_VERSION) + " on " + text(GL_RENDERER);
}

// The context must still be current here. The fences go first and the mapped buffers are unmapped
// before they are deleted.
GlGraphics::~GlGraphics() {
  for (int i = 0; i < fenceCount_; ++i) glDeleteSync(static_cast<GLsync>(fences_[i].sync));
  if (frameFence_) glDeleteSync(static_cast<GLsync>(frameFence_));
  if (ring_.persistent) {
    glBindBuffer(GL_ARRAY_BUFFER, ring_.buffer);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  }
  if (mesh_.persistent) {
    glBindBuffer(GL_ARRAY_BUFFER, mesh_.buffer);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  }
  if (mesh_.buffer) glDeleteBuffers(1, &mesh_.buffer);
  if (mesh_.vao) glDeleteVertexArrays(1, &mesh_.vao);
  for (auto& [id, p] : effects_) glDeleteProgram(p.program);
  for (auto& [tex, rt] : targets_) glDeleteFramebuffers(1, &rt.fbo);
  for (auto& [key, s] : samplers_) glDeleteSamplers(1, &s);
  if (spriteProgram_.program) glDeleteProgram(spriteProgram_.program);
  if (basicProgram_.program) glDeleteProgram(basicProgram_.program);
  // GL ignores the name 0 in these arrays, so an object that was not made needs no test of its
  // own.
  GLuint buffers[] = {quadIndices_, ring_.buffer, primVertices_.buffer, primIndices_.buffer};
  glDeleteBuffers(4, buffers);
  GLuint vaos[] = {spriteVao_, primVao_};
  glDeleteVertexArrays(2, vaos);
  if (bbFbo_) glDeleteFramebuffers(1, &bbFbo_);
  if (bbColor_) glDeleteTextures(1, &bbColor_);
  if (bbDepth_) glDeleteRenderbuffers(1, &bbDepth_);
}

// The gate of the public calls. With assertions on, a call from another thread stops the program;
// without them it is counted in `offThreadCalls_` and the caller returns without touching GL,
// since the context is current on one thread only.
bool GlGraphics::OnMainThread() {
  if (std::this_thread::get_id() == mainThread_) return true;
  ++offThreadCalls_;
  assert(!"OpenGL call from a thread other than the main thread");
  return false;
}

// --- programs --------------------------------------------------------------

bool GlGraphics::BuildProgram(const std::string& name, const std::string& source, Program* out, std::string* error) {
  // Fills `out` only after a successful link. On failure the shaders and the program made so far
  // are deleted and `error` gets a message that starts with the program's name.
  std::string vsText, fsText, log;
  if (!glsl::SplitStages(source, &vsText, &fsText, &log)) {
    *error = name + ": " + log;
    return false;
  }
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vsText, &log);
  if (!vs) {
    *error = name + ": " + log;
    return false;
  }
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fsText, &log);
  if (!fs) {
    glDeleteShader(vs);
    *error = name + ": " + log;
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Slots take effect at the next link, so they are bound before it. With the same slots in every
  // program, one vertex array layout fits them all.
  glBindAttribLocation(program, kAttrPosition, "position");
  glBindAttribLocation(program, kAttrColor, "color");
  glBindAttribLocation(program, kAttrTexCoord, "texCoord");
  glLinkProgram(program);
  // The shaders are still attached, so GL only marks them here and frees them along with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    std::string msg(size_t(std::max(len, 1)), '\0');
    glGetProgramInfoLog(program, len, nullptr, msg.data());
    *error = name + ": link: " + std::string(msg.c_str());
    glDeleteProgram(program);
    return false;
  }
  out->program = program;
  GLint uniforms = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
  // Collects the 2D samplers other than the main `Texture`, by name and location. WarmUp uses the
  // list to put the textures a combination names on the right units.
  for (GLint i = 0; i < uniforms; ++i) {
    char uniformName[128];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, GLuint(i), sizeof(uniformName), nullptr, &size, &type, uniformName);
    if (type == GL_SAMPLER_2D && std::strcmp(uniformName, "Texture") != 0)
      out->extraSamplers.emplace_back(uniformName, glGetUniformLocation(program, uniformName));
  }
  // A uniform the program lacks, or the linker dropped, gives -1, which the users of these
  // locations test for.
  out->pixelTransform = glGetUniformLocation(program, "vi_PixelOffset");
  out->texture = glGetUniformLocation(program, "Texture");
  // Setting a uniform needs the program in use. The main texture is tied to unit 0 once, then the
  // former program returns so that `program_` still tells the truth.
  glUseProgram(program);
  if (out->texture >= 0) glUniform1i(out->texture, 0);
  glUseProgram(program_);
  return true;
}

// The returned handle is the GL program name, and 0 means failure. DrawSprites and DrawPrimitives
// look it up in `effects_` and draw nothing when it is not there.
uint32_t GlGraphics::CreateEffect(const std::string& name, const std::string& source, std::string* error) {
  if (!OnMainThread()) {
    if (error) *error = name + ": effect created off the main thread";
    return 0;
  }
  FlushSprites();
  Program p;
  std::string err;
  if (!BuildProgram(name, source, &p, &err)) {
    if (error) *error = err;
    return 0;
  }
  effects_[p.program] = p;
  return p.program;
}

void GlGraphics::DestroyEffect(uint32_t effect) {
  if (!OnMainThread()) return;
  // Sprites held back may still need this program, so they are drawn before it goes.
  FlushSprites();
  auto it = effects_.find(effect);
  if (it == effects_.end()) return;
  // GL may give the name of a deleted program to a new one. If `program_` kept the old name,
  // UseProgram would take the new program for the current one and skip the switch.
  if (program_ == it->second.program) {
    glUseProgram(0);
    program_ = 0;
  }
  glDeleteProgram(it->second.program);
  effects_.erase(it);
}

// Switches programs if needed and keeps `vi_PixelOffset` in step with the viewport. The last size
// is remembered per program, as uniforms belong to the program: one that sat unused through a
// viewport change is brought up to date when next used.
void GlGraphics::UseProgram(Program& p) {
  if (program_ != p.program) {
    glUseProgram(p.program);
    program_ = p.program;
  }
  // At least 1, so that an empty viewport does not divide by zero. For 1280 x 720 the uniform
  // becomes (1/1280, -1/720); y is negative.
  const int w = std::max(viewport_.Width, 1), h = std::max(viewport_.Height, 1);
  if (p.pixelTransform >= 0 && (p.pixelWidth != w || p.pixelHeight != h)) {
    glUniform2f(p.pixelTransform, 1.0f / float(w), -1.0f / float(h));
    p.pixelWidth = w;
    p.pixelHeight = h;
  }
}

// Uploads the parameters that changed since their last upload. `p` must be in use already, because
// glUniform calls go to the current program. The location and the uploaded version are kept in the
// parameter itself.
void GlGraphics::ApplyEffectParameters(Effect& effect, const Program& p) {
  int textureUnit = 1;
  for (size_t i = 0; i < effect.Parameters.Count(); ++i) {
    EffectParameter& param = effect.Parameters.At(i);
    const EffectParameter::Kind kind = param.GetKind();
    if (kind == EffectParameter::Kind::None) continue;
    const bool isTexture = kind == EffectParameter::Kind::Texture;
    // Texture parameters take units 1, 2, 3 in their order in the effect, and one the program does
    // not use still takes its number. Unit 0 is left to the texture of the draw.
    const int unit = isTexture ? textureUnit++ : 0;
    // -2 means not looked up yet, -1 looked up and not in the program. The name is therefore
    // searched once, not on every draw.
    if (param.backendLocation == -2) {
      param.backendLocation = glGetUniformLocation(p.program, param.Name().c_str());
      // An array may be listed under its first element, so a miss is tried again as `name[0]`.
      if (param.backendLocation < 0 && kind == EffectParameter::Kind::FloatArray) {
        param.backendLocation = glGetUniformLocation(p.program, (param.Name() + "[0]").c_str());
      }
      param.backendVersion = param.Version() - 1;  // upload now
    }
    if (isTexture && unit < 4) {
      // Texture bindings are not program state: bind every draw.
      const Texture2D* tex = param.GetValueTexture();
      BindTexture(unit, tex ? tex->Handle() : 0);
      ApplySampler(unit, ExtraTextureSampler());
    }
    // Comes after the texture binding on purpose: an unchanged texture parameter needs no new unit
    // number, but its unit may have been rebound by another draw.
    if (param.backendLocation < 0 || param.backendVersion == param.Version()) continue;
    param.backendVersion = param.Version();
    const GLint loc = param.backendLocation;
    switch (kind) {
      case EffectParameter::Kind::Bool:
      case EffectParameter::Kind::Int: glUniform1i(loc, param.GetValueInt()); break;
      case EffectParameter::Kind::Float: glUniform1f(loc, param.GetValueSingle()); break;
      case EffectParameter::Kind::Vector2: {
        const Vector2 v = param.GetValueVector2();
        glUniform2f(loc, v.X, v.Y);
        break;
      }
      case EffectParameter::Kind::Vector3: {
        const Vector3 v = param.GetValueVector3();
        glUniform3f(loc, v.X, v.Y, v.Z);
        break;
      }
      case EffectParameter::Kind::Vector4: {
        const Vector4 v = param.GetValueVector4();
        glUniform4f(loc, v.X, v.Y, v.Z, v.W);
        break;
      }
      case EffectParameter::Kind::Matrix: {
        // Uploaded as stored: GLSL's `M * v` then equals the framework's
        // row-vector `v * M`.
        const Matrix m = param.GetValueMatrix();
        glUniformMatrix4fv(loc, 1, GL_FALSE, m.Data());
        break;
      }
      case EffectParameter::Kind::FloatArray: {
        const std::vector<float>& a = param.GetValueArray();
        // An empty array sends nothing, and the uniform keeps the values it had.
        if (!a.empty()) glUniform1fv(loc, GLsizei(a.size()), a.data());
        break;
      }
      case EffectParameter::Kind::Texture: glUniform1i(loc, unit); break;
      case EffectParameter::Kind::None: break;
    }
  }
}

// --- states ----------------------------------------------------------------

void GlGraphics::ApplyBlend(const BlendState& blend) {
  // Before the first call `blend_` does not describe what GL has set, so `haveBlend_` forces that
  // first upload.
  if (haveBlend_ && blend == blend_) return;
  haveBlend_ = true;
  blend_ = blend;
  glBlendEquationSeparate(BlendEquation(blend.ColorBlendFunction), BlendEquation(blend.AlphaBlendFunction));
  glBlendFuncSeparate(BlendFactor(blend.ColorSourceBlend), BlendFactor(blend.ColorDestinationBlend),
                      BlendFactor(blend.AlphaSourceBlend), BlendFactor(blend.AlphaDestinationBlend));
}

// Sampler objects are made on first use, one per key, and kept until the destructor. A bound
// sampler object overrides the filter and wrap modes stored in the texture, so one texture can be
// drawn with different samplers.
void GlGraphics::ApplySampler(int unit, const SamplerState& s) {
  const int aniso = s.Filter == TextureFilter::Anisotropic ? std::clamp(s.MaxAnisotropy, 1, 16) : 1;
  const uint32_t key = SamplerKey(s);
  unsigned sampler;
  auto it = samplers_.find(key);
  if (it != samplers_.end()) {
    sampler = it->second;
  } else {
    glGenSamplers(1, &sampler);
    // Anything but Point filters linearly; the anisotropic filter is linear filtering plus the
    // parameter set below.
    const GLint filter = s.Filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(s.AddressU));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(s.AddressV));
    if (anisotropic_ && aniso > 1) {
      // Capped by the driver: a request for 16 on a device that allows 8 gives 8.
      glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(float(aniso), maxAnisotropy_));
    }
    samplers_.emplace(key, sampler);
  }
  if (boundSampler_[unit] != sampler) {
    glBindSampler(GLuint(unit), sampler);
    boundSampler_[unit] = sampler;
  }
}

void GlGraphics::ApplyRasterizer(const RasterizerState* r) {
  // Every target is drawn upside down in memory (row 0 at the top), which
  // mirrors winding: a triangle the viewer sees clockwise is
  // counter-clockwise to GL, i.e. a GL front face.
  const int cull = r ? int(r->Cull) : int(CullMode::CullCounterClockwiseFace);
  if (cull == cull_) return;
  cull_ = cull;
  switch (CullMode(cull)) {
    case CullMode::None: glDisable(GL_CULL_FACE); break;
    // Counter-clockwise to the viewer is clockwise in GL's upside-down picture. With GL_CCW as the
    // front that is a back face, so GL_BACK is culled.
    case CullMode::CullCounterClockwiseFace:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
    case CullMode::CullClockwiseFace:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
  }
}

void GlGraphics::ApplyDepth(const DepthStencilState* d) {
  // 0 is no depth test, 1 test without writing, 2 test and write. `depth_` can also be -1, the
  // value the clearing methods leave to say that GL's depth mask no longer matches.
  const int depth = !d || !d->DepthBufferEnable ? 0 : (d->DepthBufferWriteEnable ? 2 : 1);
  // Must precede the comparison below: making the depth buffer changes the depth mask and sets
  // `depth_` to -1, so the state is then sent again.
  if (depth != 0 && currentFbo_ == bbFbo_) GiveBackBufferDepth();
  if (depth == depth_) return;
  depth_ = depth;
  if (depth == 0) {
    glDisable(GL_DEPTH_TEST);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(depth == 2 ? GL_TRUE : GL_FALSE);
  }
}

// Skips a binding that is already in place. This holds only while later bindings go through here;
// a direct glBindVertexArray would leave `boundVao_` wrong.
void GlGraphics::BindVertexArray(unsigned vao) {
  if (boundVao_ == vao) return;
  glBindVertexArray(vao);
  boundVao_ = vao;
}

void GlGraphics::BindTexture(int unit, unsigned texture) {
  // The active unit may stay on another one when this returns early. Code that edits a texture
  // after this call relies on that texture being bound to the active unit.
  if (boundTexture_[unit] == texture) return;
  if (activeUnit_ != unit) {
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    activeUnit_ = unit;
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  boundTexture_[unit] = texture;
}

// --- textures and targets --------------------------------------------------

uint32_t GlGraphics::CreateTexture(int width, int height, bool renderTarget) {
  return MakeTexture(width, height, renderTarget, nullptr);
}

uint32_t GlGraphics::CreateTextureWithData(int width, int height, const Color* pixels) {
  return MakeTexture(width, height, false, pixels);
}

// Creates a texture on unit 0, and for a render target its framebuffer as well. Returns 0 for an
// empty size, a call from the wrong thread or an incomplete framebuffer. `pixels` is looked at
// only when no render target is asked for.
uint32_t GlGraphics::MakeTexture(int width, int height, bool renderTarget, const Color* pixels) {
  if (!OnMainThread() || width <= 0 || height <= 0) return 0;
  FlushSprites();
  GLuint tex = 0;
  glGenTextures(1, &tex);
  // A power of two shares no bit with the number below it. For 256 x 100, 256 & 255 is 0 and 100 &
  // 99 is 96, so entry [1][0] is set. WarmUp reads the table to cover the kinds in use.
  sizeKinds_[(width & (width - 1)) == 0][(height & (height - 1)) == 0] = true;
  BindTexture(0, tex);
  // There is only level 0, and saying so keeps the texture complete without mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (renderTarget) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    RenderTargetInfo rt;
    rt.width = width;
    rt.height = height;
    glGenFramebuffers(1, &rt.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, rt.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Bindings are restored before the deletes. `boundTexture_[0]` is cleared too, because
      // deleting the bound texture unbinds it in GL.
      glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
      glDeleteFramebuffers(1, &rt.fbo);
      glDeleteTextures(1, &tex);
      boundTexture_[0] = 0;
      return 0;
    }
    // A scissor rectangle would limit glClear, and the rest of the new target would keep undefined
    // pixels.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
    targets_[tex] = rt;
  } else if (pixels) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  } else {
    // A new texture reads as transparent black until it gets pixels.
    std::vector<Color> zero(size_t(width) * size_t(height));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero.data());
  }
  return tex;
}

void GlGraphics::SetTextureData(uint32_t texture, int width, int height, const Color* pixels) {
  if (!OnMainThread() || !texture || !pixels) return;
  // Sprites held back may sample this texture; flushed first, they are drawn with the old pixels,
  // as the order of calls demands.
  FlushSprites();
  BindTexture(0, texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// Reads a render target through its framebuffer and any other texture with glGetTexImage.
// FenceRing draws the sprites held back first, so that they are in the result.
void GlGraphics::GetTextureData(uint32_t texture, int width, int height, Color* out) {
  if (!OnMainThread() || !texture || !out) return;
  FenceRing();
  auto it = targets_.find(texture);
  if (it != targets_.end()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, it->second.fbo);
    glReadPixels(0, 0, std::min(width, it->second.width), std::min(height, it->second.height), GL_RGBA,
                 GL_UNSIGNED_BYTE, out);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, currentFbo_);
    return;
  }
  (void)height;
  (void)width;
  BindTexture(0, texture);
  // Writes the whole of level 0 whatever `width` and `height` say, so `out` must have room for the
  // full texture.
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

void GlGraphics::DestroyTexture(uint32_t texture) {
  if (!OnMainThread() || !texture) return;
  FlushSprites();
  auto it = targets_.find(texture);
  if (it != targets_.end()) {
    // Destroying the current target falls back to the back buffer. `viewport_` keeps the size set
    // for the old target until the caller sets another.
    if (currentFbo_ == it->second.fbo) {
      target_ = nullptr;
      currentFbo_ = bbFbo_;
      glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
    }
    glDeleteFramebuffers(1, &it->second.fbo);
    targets_.erase(it);
  }
  // GL drops a deleted texture from its units and may hand the name out again. A stale entry here
  // would make BindTexture skip the binding of the new texture.
  for (unsigned& bound : boundTexture_) {
    if (bound == texture) bound = 0;
  }
  GLuint tex = texture;
  glDeleteTextures(1, &tex);
}

// Makes the back buffer, or gives the existing one new storage at another size; the framebuffer
// and texture names stay the same. Either way the old picture is lost and the new one starts
// opaque black.
void GlGraphics::CreateBackBuffer(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!bbFbo_) {
    glGenFramebuffers(1, &bbFbo_);
    glGenTextures(1, &bbColor_);
  }
  // Binds directly instead of through BindTexture, as the back buffer's texture is not tracked in
  // `boundTexture_`; the tracked texture is put back after the upload.
  glActiveTexture(GL_TEXTURE0);
  activeUnit_ = 0;
  glBindTexture(GL_TEXTURE_2D, bbColor_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, boundTexture_[0]);
  glBindFramebuffer(GL_FRAMEBUFFER, bbFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bbColor_, 0);
  // Resized only if something has asked for depth before; otherwise GiveBackBufferDepth makes it
  // at the right size later.
  if (bbDepth_) {
    glBindRenderbuffer(GL_RENDERBUFFER, bbDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  }
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  // glClear obeys the depth mask, so a mask left off would keep the old depth. -1 makes the next
  // ApplyDepth send its state again.
  glDepthMask(GL_TRUE);
  depth_ = -1;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  bbWidth_ = width;
  bbHeight_ = height;
  // With a render target set, drawing goes on into that target, and the new back buffer waits
  // until the target is unset.
  if (!target_) currentFbo_ = bbFbo_;
  glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
}

// Adds a depth buffer to the back buffer the first time a draw with depth testing reaches it.
// Later calls return at once, so ApplyDepth can call it for each such draw.
void GlGraphics::GiveBackBufferDepth() {
  if (bbDepth_) return;
  glGenRenderbuffers(1, &bbDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, bbDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, bbWidth_, bbHeight_);
  glBindFramebuffer(GL_FRAMEBUFFER, bbFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, bbDepth_);
  // The new storage holds undefined values, so it is cleared at once, which needs the mask on.
  glDepthMask(GL_TRUE);
  depth_ = -1;
  glClear(GL_DEPTH_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
}

void GlGraphics::ResizeBackBuffer(int width, int height) {
  if (!OnMainThread()) return;
  FlushSprites();
  // The same size keeps the picture. A real change leaves `viewport_` as it was, for the caller to
  // set.
  if (width == bbWidth_ && height == bbHeight_) return;
  CreateBackBuffer(width, height);
}

void GlGraphics::SetRenderTarget(const RenderTarget2D* target) {
  if (!OnMainThread()) return;
  FlushSprites();
  unsigned fbo = bbFbo_;
  if (target) {
    auto it = targets_.find(target->Handle());
    // The former target then stays in force.
    if (it == targets_.end()) return;  // not a live render target
    fbo = it->second.fbo;
    // The target may be bound as a texture: drawing into a texture that is
    // being sampled is undefined, so unbind it.
    for (int unit = 0; unit < 4; ++unit) {
      if (boundTexture_[unit] == target->Handle()) BindTexture(unit, 0);
    }
  }
  // A borrowed pointer: DestroyTexture resets it when the current target's texture is destroyed.
  target_ = target;
  if (fbo != currentFbo_) {
    currentFbo_ = fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  }
}

// Stored as well as sent, because Clear, UseProgram and WarmUp work from `viewport_`. Negative
// sizes are raised to 0, which glViewport would otherwise reject.
void GlGraphics::SetViewport(const Viewport& vp) {
  if (!OnMainThread()) return;
  FlushSprites();
  viewport_ = vp;
  glViewport(vp.X, vp.Y, std::max(vp.Width, 0), std::max(vp.Height, 0));
  glDepthRange(vp.MinDepth, vp.MaxDepth);
}

void GlGraphics::Clear(Color c) {
  if (!OnMainThread()) return;
  FlushSprites();
  // Clears the viewport, as the framework did.
  glEnable(GL_SCISSOR_TEST);
  // glClear ignores the viewport, so the scissor rectangle does the limiting. Elsewhere the
  // scissor test stays off, and the method leaves it so.
  glScissor(viewport_.X, viewport_.Y, std::max(viewport_.Width, 0), std::max(viewport_.Height, 0));
  glClearColor(c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, c.A / 255.0f);
  glDepthMask(GL_TRUE);
  depth_ = -1;
  // Render targets have a colour attachment only; depth exists at most on the back buffer.
  glClear(currentFbo_ == bbFbo_ ? (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) : GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

// GL_FRAMEBUFFER sets both the read and the draw side, which undoes the split bindings of Present
// and ReadBackBuffer.
void GlGraphics::BindTargetFramebuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
}

// --- drawing ---------------------------------------------------------------

size_t GlGraphics::Stream(StreamBuffer& sb, const void* data, size_t bytes, size_t align) {
  // Appends data to a stream buffer and returns its byte offset. For indices the caller must bind
  // the right vertex array first, because this binding is stored in it.
  glBindBuffer(sb.target, sb.buffer);
  if (bytes > sb.capacity) {
    // Only user primitives can get here (sprites come in bounded chunks):
    // grow once to the largest size seen.
    sb.capacity = (bytes + align - 1) / align * align * 2;
    // 12000 vertices are 288000 bytes, more than the initial 262144, so the buffer grows to twice
    // that, 576000. The buffer keeps its name, and the vertex array that refers to it stays valid.
    glBufferData(sb.target, GLsizeiptr(sb.capacity), nullptr, GL_STREAM_DRAW);
    sb.head = 0;
  }
  // Rounded up to a multiple of `align`: a head of 100 with 24-byte vertices gives 120. The offset
  // then divides into a whole base vertex.
  size_t offset = (sb.head + align - 1) / align * align;
  if (offset + bytes > sb.capacity) {
    // Orphan: the driver keeps the old storage for draws still in flight.
    glBufferData(sb.target, GLsizeiptr(sb.capacity), nullptr, GL_STREAM_DRAW);
    offset = 0;
  }
  // Unsynchronised, so the driver does not wait for the GPU. That works because the range lies
  // beyond all that was written since the storage was last replaced.
  void* dst = glMapBufferRange(sb.target, GLintptr(offset), GLsizeiptr(bytes),
                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
  if (dst) {
    std::memcpy(dst, data, bytes);
    glUnmapBuffer(sb.target);
  } else {
    // The mapping may fail; the slower copy then puts the same bytes at the same offset.
    glBufferSubData(sb.target, GLintptr(offset), GLsizeiptr(bytes), data);
  }
  sb.head = offset + bytes;
  return offset;
}

// Sets up the stock program from the effect's fields. These carry no version to compare, so the
// uniforms are sent on each call, and DrawSprites does not join such draws.
void GlGraphics::ApplyBasicEffect(const BasicEffect& basic) {
  UseProgram(basicProgram_);
  const Matrix wvp = basic.World * basic.View * basic.Projection;
  glUniformMatrix4fv(basicWvp_, 1, GL_FALSE, wvp.Data());
  // Diffuse colour with alpha, premultiplied like everything else.
  const float a = basic.Alpha;
  // Diffuse (1, 0.5, 0) with alpha 0.5 is sent as (0.5, 0.25, 0, 0.5).
  glUniform4f(basicDiffuse_, basic.DiffuseColor.X * a, basic.DiffuseColor.Y * a, basic.DiffuseColor.Z * a, a);
  const bool textured = basic.TextureEnabled && basic.Texture && basic.Texture->Handle();
  // The bits match BasicFlags in the shader: texture and vertex colour together give 3. A texture
  // that is enabled but missing counts as untextured, so the shader does not sample unit 0.
  glUniform1i(basicFlags_, (textured ? 1 : 0) | (basic.VertexColorEnabled ? 2 : 0));
  if (textured) BindTexture(0, basic.Texture->Handle());
}

// --- sprites ---------------------------------------------------------------

VertexPositionColorTexture* GlGraphics::MapSprites(int wanted, int* granted) {
  *granted = 0;
  // Hands out ring space for up to `wanted` sprites of four vertices. `granted` may be smaller, so
  // callers loop as DrawSprites does, and they return the room through UnmapSprites before drawing
  // from it.
  if (!OnMainThread() || wanted <= 0) return nullptr;
  // Rooms never run past the ring's end; one that would be cut short below
  // a reasonable size starts the next lap instead.
  constexpr int kSmallestRoom = 256;
  const int want = std::min(wanted, kMaxSpritesPerDraw);
  // With 100 sprites left, a request for 1000 compares 100 with 256 and wraps, while a request for
  // 50 still fits and stays.
  if (kRingSprites - ring_.head < std::min(want, kSmallestRoom)) WrapRing();
  const int room = std::min(want, kRingSprites - ring_.head);
  // A position counted over all laps, so that it keeps growing. Fences and `ring_.free` use the
  // same count, and comparisons need no special case at the wrap.
  const int64_t start = ring_.laps * kRingSprites + ring_.head;
  // The room may be written once the GPU has passed the same place one lap earlier, hence the lap
  // subtracted. INT64_MIN asks nothing of the mesh ring.
  if (start + room > ring_.free) WaitForRing(start + room - kRingSprites, INT64_MIN);
  VertexPositionColorTexture* at = ring_.base + size_t(ring_.head) * 4;
  ring_.head += room;
  ring_.lastRoom = at;
  ring_.lastRoomSize = room;
  // Noted as open until UnmapSprites, so that SpriteMark does not let a fence count sprites that
  // are not drawn yet.
  for (SpriteRing::Room& r : ring_.open) {
    if (r.at) continue;
    r = {at, start};
    break;
  }
  *granted = room;
  return at;
}

// Takes a room back with the number of sprites written. A pointer outside the ring, null included,
// is ignored.
void GlGraphics::UnmapSprites(VertexPositionColorTexture* room, int used) {
  if (!OnMainThread() || !room || room < ring_.base || room >= ring_.base + size_t(kRingSprites) * 4) return;
  used = std::max(used, 0);
  for (SpriteRing::Room& r : ring_.open)
    if (r.at == room) r = {};
  // The last room handed out gives back what it did not use.
  if (room == ring_.lastRoom) {
    // A room at sprite 100 with 256 granted and 40 used puts the head back to 140. An older room
    // cannot do this, since newer ones lie behind it.
    ring_.head = int((room - ring_.base) / 4) + std::min(used, ring_.lastRoomSize);
    ring_.lastRoom = nullptr;
  }
  if (!ring_.persistent && used > 0) {
    // Without a mapping the vertices exist only in the mirror; the used part is copied to the same
    // offset in the buffer, before any draw refers to it.
    glBindBuffer(GL_ARRAY_BUFFER, ring_.buffer);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr((room - ring_.base) * kVertexSize), GLsizeiptr(size_t(used) * kSpriteBytes),
                    room);
  }
}

void GlGraphics::WrapRing() {
  // Draws held back join nothing across the wrap.
  FlushSprites();
  if (!ring_.persistent) {
    // The copy in memory goes round again: orphan the buffer (the driver
    // keeps the old storage for draws still in flight).
    glBindBuffer(GL_ARRAY_BUFFER, ring_.buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(kRingSprites) * kSpriteBytes), nullptr, GL_STREAM_DRAW);
    // `laps` goes up just below, so this is the end of the lap about to start. From lap 0 it
    // becomes two ring lengths: the whole of lap 1 may be written without waiting.
    ring_.free = (ring_.laps + 2) * kRingSprites;
  }
  ring_.head = 0;
  ++ring_.laps;
  // A room from the old lap must not move the head of the new one back.
  ring_.lastRoom = nullptr;
}

// Waits for the oldest fence and moves both free limits forward; false when there is none. Fences
// are kept oldest first, so waiting for the first waits no longer than needed.
bool GlGraphics::RetireRingFence() {
  if (fenceCount_ == 0) return false;
  const RingFence f = fences_[0];
  const GLsync sync = static_cast<GLsync>(f.sync);
  ++fenceWaits_;
  // As in AddRingFence: what was drawn since is sent by the driver's thread,
  // not flushed here by the wait.
  glFlush();
  // Asks without waiting first, since the fence has often passed already; after that it waits in
  // steps of one second (10^9 nanoseconds) until the state is no longer a timeout.
  GLenum state = glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 0);
  while (state == GL_TIMEOUT_EXPIRED) state = glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
  glDeleteSync(sync);
  // What was written before the fence has been read, so writing may go on to one lap beyond its
  // mark. The maximum keeps the limit from moving back.
  ring_.free = std::max(ring_.free, f.sprites + kRingSprites);
  mesh_.free = std::max(mesh_.free, f.meshBytes + int64_t(kMeshRingBytes));
  std::copy(fences_ + 1, fences_ + fenceCount_, fences_);
  --fenceCount_;
  return true;
}

// How far a fence may vouch for the sprite ring. With the head at 500 and an open room starting at
// 300 the mark is 300, as the sprites in that room may not have been drawn yet.
int64_t GlGraphics::SpriteMark() const {
  int64_t mark = ring_.laps * kRingSprites + ring_.head;
  for (const SpriteRing::Room& r : ring_.open)
    if (r.at) mark = std::min(mark, r.start);
  return mark;
}

void GlGraphics::AddRingFence(int64_t sprites, int64_t meshBytes) {
  // The list has a fixed size; when it is full, the oldest fence is waited for to free its slot.
  if (fenceCount_ == kRingFences) RetireRingFence();
  // glFenceSync is synchronous with Mesa's GL thread and flushes the frame
  // built so far on the calling thread; flushed first (asynchronously), the
  // driver's thread does that work and the fence finds nothing left to send.
  glFlush();
  fences_[fenceCount_++] = {glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), sprites, meshBytes};
  // Remembered so that FenceRing can tell how much was written since, and WaitForRing whether a
  // fence reaches far enough.
  fencedSprites_ = sprites;
  fencedMesh_ = meshBytes;
}

void GlGraphics::FenceRing() {
  // A fence covers only commands already issued, so sprites held back must go out before it.
  // Callers also rely on this flush when neither ring is mapped and the method ends below.
  FlushSprites();
  if (!ring_.persistent && !mesh_.persistent) return;
  // A fence per quarter of a ring written: the fences then span the laps
  // evenly, and each has long passed by the time its place comes round.
  const int64_t sprites = ring_.persistent ? SpriteMark() : 0, meshBytes = MeshMark();
  // Either ring having moved far enough is reason for a fence; it then records the marks of both.
  if (sprites - fencedSprites_ < kRingSprites / kFencesPerLap &&
      meshBytes - fencedMesh_ < int64_t(kMeshRingBytes / kFencesPerLap))
    return;
  AddRingFence(sprites, meshBytes);
}

// Returns once the GPU has passed the given positions of the two rings, as far as fences can show
// it. INT64_MIN for a ring asks nothing of it.
void GlGraphics::WaitForRing(int64_t sprites, int64_t meshBytes) {
  // The unmapped sprite ring gets fresh storage on each lap and needs no fence.
  if (!ring_.persistent) sprites = INT64_MIN;
  // Rarely here: more than a lap of a ring written without a fence reaching
  // far enough. Fence what was written so far.
  if (fencedSprites_ < sprites || fencedMesh_ < meshBytes) {
    FlushSprites();
    AddRingFence(ring_.laps * kRingSprites + ring_.head, MeshMark());
  }
  // `free` is one lap ahead of what the GPU has finished, so the lap is taken off for the
  // comparison. Fences are retired one by one until both limits suffice or none is left.
  while ((ring_.free - kRingSprites < sprites || mesh_.free - int64_t(kMeshRingBytes) < meshBytes) &&
         RetireRingFence()) {
  }
}

// Finds `bytes` of unbroken space in the mapped mesh ring and returns its offset. The caller must
// not ask for more than the ring holds; DrawPrimitives stays at or below a quarter.
size_t GlGraphics::MeshRoom(size_t bytes, size_t align) {
  size_t offset = (mesh_.head + align - 1) / align * align;
  int64_t laps = mesh_.laps;
  // A block is not split across the end: the rest of this lap is left unused and the block starts
  // the next one at offset 0.
  if (offset + bytes > kMeshRingBytes) {
    ++laps;
    offset = 0;
  }
  const int64_t end = laps * int64_t(kMeshRingBytes) + int64_t(offset + bytes);
  // Waits before the head moves, and before the caller writes, until the GPU has left the bytes
  // this block held a lap ago.
  if (end > mesh_.free) WaitForRing(INT64_MIN, end - int64_t(kMeshRingBytes));
  mesh_.laps = laps;
  mesh_.head = offset + bytes;
  return offset;
}

// Copies vertices and indices into the mesh ring as two blocks. The vertex offset is a multiple of
// the vertex size because the draw turns it into a base vertex. The blocks need not be neighbours,
// as the second may start a new lap.
void GlGraphics::WriteMesh(const void* vertices, size_t vertexBytes, const void* indices, size_t indexBytes,
                           size_t* vertexOffset, size_t* indexOffset) {
  *vertexOffset = MeshRoom(vertexBytes, sizeof(VertexPositionColorTexture));
  std::memcpy(mesh_.base + *vertexOffset, vertices, vertexBytes);
  *indexOffset = MeshRoom(indexBytes, 4);
  std::memcpy(mesh_.base + *indexOffset, indices, indexBytes);
}

// Adds ring sprites to the draw held back. The GL state for them must be set already. Sprites that
// follow directly extend the draw: 10 held from sprite 0 and 5 more from sprite 10 make 15. A gap,
// or a full draw, flushes and starts anew, as the index buffer covers kMaxSpritesPerDraw quads.
void GlGraphics::QueueSprites(int first, int count) {
  while (count > 0) {
    int n;
    if (pending_.count > 0 && first == pending_.first + pending_.count && pending_.count < kMaxSpritesPerDraw) {
      n = std::min(count, kMaxSpritesPerDraw - pending_.count);
      pending_.count += n;
    } else {
      FlushSprites();
      n = std::min(count, kMaxSpritesPerDraw);
      pending_.first = first;
      pending_.count = n;
    }
    first += n;
    count -= n;
  }
}

void GlGraphics::FlushSprites() {
  if (pending_.count <= 0) return;
  // Three sprites from sprite 100 draw 18 indices with base vertex 400. The state is not set again
  // here, so whatever DrawSprites bound must still be in place.
  glDrawElementsBaseVertex(GL_TRIANGLES, pending_.count * 6, GL_UNSIGNED_SHORT, nullptr, pending_.first * 4);
  pending_.count = 0;
}

// Tells whether the GPU already has the effect's current parameters. One not looked up yet (-2)
// counts as changed, because its upload is still to come.
bool GlGraphics::EffectUnchanged(const Effect& effect) {
  for (size_t i = 0; i < effect.Parameters.Count(); ++i) {
    const EffectParameter& p = effect.Parameters.At(i);
    // Parameters the program does not have (location -1) change nothing.
    if (p.GetKind() != EffectParameter::Kind::None && p.backendLocation != -1 &&
        (p.backendLocation == -2 || p.backendVersion != p.Version()))
      return false;
  }
  return true;
}

// Draws sprites, or holds them back to merge with the next call. States left null take the
// defaults LinearClamp, AlphaBlend, counter-clockwise culling and no depth.
void GlGraphics::DrawSprites(const SpriteDrawCall& call) {
  if (!OnMainThread() || call.spriteCount <= 0 || !call.vertices || !call.texture) return;
  const unsigned texture = call.texture->Handle();
  if (!texture) return;
  const SamplerState* sampler = call.sampler ? call.sampler : &SamplerState::LinearClamp;
  const BlendState& blend = call.blend ? *call.blend : BlendState::AlphaBlend;
  // The same numbers as in ApplyRasterizer and ApplyDepth, worked out here without touching GL, so
  // that they can be compared with the draw held back.
  const int cull = call.rasterizer ? int(call.rasterizer->Cull) : int(CullMode::CullCounterClockwiseFace);
  const int depth = !call.depthStencil || !call.depthStencil->DepthBufferEnable
                        ? 0
                        : (call.depthStencil->DepthBufferWriteEnable ? 2 : 1);

  // Vertices from elsewhere than the ring (a batch the ring had no room
  // for) are copied in first.
  const bool inRing = call.vertices >= ring_.base && call.vertices < ring_.base + size_t(kRingSprites) * 4;
  if (!inRing) {
    const VertexPositionColorTexture* v = call.vertices;
    // MapSprites may grant less than asked, so the batch goes in pieces. Each piece lies in the
    // ring, so the call to DrawSprites below does not come back to this branch.
    for (int left = call.spriteCount; left > 0;) {
      int n = 0;
      VertexPositionColorTexture* room = MapSprites(left, &n);
      if (!room || n <= 0) return;
      std::memcpy(room, v, size_t(n) * kSpriteBytes);
      UnmapSprites(room, n);
      SpriteDrawCall part = call;
      part.vertices = room;
      part.spriteCount = n;
      DrawSprites(part);
      v += size_t(n) * 4;
      left -= n;
    }
    return;
  }
  // Pointer difference in vertices, four to a sprite: vertex 400 is sprite 100.
  const int first = int((call.vertices - ring_.base) / 4);

  // The same draw as the one held back: the sprites join it.
  const bool basic = call.effect && call.effect->IsBasicEffect();
  // Joining is right only if nothing the GPU sees would differ. An effect brings its own matrices,
  // so its parameters are compared; the batch's transform counts only without an effect.
  if (pending_.count > 0 && pending_.texture == texture && pending_.effect == call.effect && !basic &&
      pending_.samplerKey == SamplerKey(*sampler) && pending_.blend == blend &&
      pending_.cull == cull && pending_.depth == depth &&
      (call.effect ? EffectUnchanged(*call.effect) : pending_.transform == call.transform)) {
    QueueSprites(first, call.spriteCount);
    return;
  }

  // From here on GL state changes, and the sprites held back need the old one.
  FlushSprites();
  if (basic) {
    // Its own world/view/projection replace the batch's projection.
    ApplyBasicEffect(static_cast<const BasicEffect&>(*call.effect));
  } else if (call.effect) {
    auto it = effects_.find(call.effect->Handle());
    if (it == effects_.end()) return;  // the effect failed to build
    UseProgram(it->second);
    ApplyEffectParameters(*call.effect, it->second);
  } else {
    UseProgram(spriteProgram_);
    // The matrix is sent again only when it differs. WarmUp overwrites the uniform and clears
    // `spriteTransformSet_` for that reason.
    if (!spriteTransformSet_ || !(spriteTransform_ == call.transform)) {
      glUniformMatrix4fv(spriteTransformLoc_, 1, GL_FALSE, call.transform.Data());
      spriteTransform_ = call.transform;
      spriteTransformSet_ = true;
    }
  }
  BindTexture(0, texture);
  ApplySampler(0, *sampler);
  ApplyBlend(blend);
  ApplyRasterizer(call.rasterizer);
  ApplyDepth(call.depthStencil);
  BindVertexArray(spriteVao_);
  pending_.program = program_;
  // Remembers the state just set, for the comparison above when the next draw comes.
  pending_.texture = texture;
  pending_.effect = call.effect;
  pending_.samplerKey = SamplerKey(*sampler);
  pending_.blend = blend;
  pending_.cull = cull;
  pending_.depth = depth;
  pending_.transform = call.transform;
  QueueSprites(first, call.spriteCount);
}

// Draws indexed user primitives at once, without holding them back. The vertices and indices are
// copied before the draw, so the caller's arrays are not needed afterwards. The main texture comes
// from a BasicEffect; with another effect, unit 0 keeps what was bound.
void GlGraphics::DrawPrimitives(PrimitiveType type, const VertexPositionColorTexture* vertices, int numVertices,
                                const int16_t* indices, int primitiveCount, const Effect& constEffect,
                                const BlendState& blend, const SamplerState& sampler,
                                const RasterizerState& rasterizer) {
  if (!OnMainThread() || !vertices || !indices || numVertices <= 0 || primitiveCount <= 0) return;
  FlushSprites();
  // The parameters' upload cache lives in the effect.
  Effect& effect = const_cast<Effect&>(constEffect);
  GLenum mode = GL_TRIANGLES;
  int count = 0;
  // Indices needed per kind: 10 primitives take 30 for a triangle list, 12 for a triangle strip,
  // 20 for a line list and 11 for a line strip. `indices` must hold that many.
  switch (type) {
    case PrimitiveType::TriangleList: mode = GL_TRIANGLES; count = primitiveCount * 3; break;
    case PrimitiveType::TriangleStrip: mode = GL_TRIANGLE_STRIP; count = primitiveCount + 2; break;
    case PrimitiveType::LineList: mode = GL_LINES; count = primitiveCount * 2; break;
    case PrimitiveType::LineStrip: mode = GL_LINE_STRIP; count = primitiveCount + 1; break;
  }

  if (effect.IsBasicEffect()) {
    ApplyBasicEffect(static_cast<const BasicEffect&>(effect));
  } else {
    auto it = effects_.find(effect.Handle());
    if (it == effects_.end()) return;
    UseProgram(it->second);
    ApplyEffectParameters(effect, it->second);
  }
  ApplySampler(0, sampler);
  ApplyBlend(blend);
  ApplyRasterizer(&rasterizer);
  // Null switches the depth test off, so user primitives are layered by draw order.
  ApplyDepth(nullptr);

  const size_t vertexBytes = size_t(numVertices) * sizeof(VertexPositionColorTexture);
  const size_t indexBytes = size_t(count) * sizeof(int16_t);
  size_t vOffset = 0, iOffset = 0;
  // A larger mesh would take too much of the ring at once; it goes through the stream buffers,
  // which can grow.
  if (mesh_.persistent && vertexBytes + indexBytes <= kMeshRingBytes / 4) {
    BindVertexArray(mesh_.vao);
    WriteMesh(vertices, vertexBytes, indices, indexBytes, &vOffset, &iOffset);
  } else {
    // Bound before Stream, whose element buffer binding is stored in the current vertex array.
    BindVertexArray(primVao_);
    vOffset = Stream(primVertices_, vertices, vertexBytes, sizeof(VertexPositionColorTexture));
    iOffset = Stream(primIndices_, indices, indexBytes, 4);
  }
  // The indices count from the mesh's own first vertex, and the base vertex moves them to its
  // place: a vertex offset of 240 bytes is base vertex 10.
  glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(iOffset),
                           GLint(vOffset / sizeof(VertexPositionColorTexture)));
}

// --- warm-up ---------------------------------------------------------------

void GlGraphics::WarmUpDraw(bool primitives) {
  // A small quad in clip space for the stock programs; effects place it with
  // their own matrices (whatever they hold, the draw reaches the driver).
  const float s = 0.5f;
  // Corners in the order TL, TR, BL, BR, as the fixed sprite indices expect.
  const VertexPositionColorTexture quad[4] = {{Vector3(-s, s, 0), Color::White(), Vector2(0, 0)},
                                              {Vector3(s, s, 0), Color::White(), Vector2(1, 0)},
                                              {Vector3(-s, -s, 0), Color::White(), Vector2(0, 1)},
                                              {Vector3(s, -s, 0), Color::White(), Vector2(1, 1)}};
  if (primitives) {
    static const int16_t indices[6] = {0, 1, 2, 1, 3, 2};
    size_t vOffset = 0, iOffset = 0;
    if (mesh_.persistent) {
      BindVertexArray(mesh_.vao);
      WriteMesh(quad, sizeof(quad), indices, sizeof(indices), &vOffset, &iOffset);
    } else {
      BindVertexArray(primVao_);
      vOffset = Stream(primVertices_, quad, sizeof(quad), sizeof(VertexPositionColorTexture));
      iOffset = Stream(primIndices_, indices, sizeof(indices), 4);
    }
    glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(iOffset),
                             GLint(vOffset / sizeof(VertexPositionColorTexture)));
    return;
  }
  int granted = 0;
  // Takes the same route as real sprites, so the driver sees the same vertex array and draw call.
  VertexPositionColorTexture* room = MapSprites(1, &granted);
  if (!room || granted < 1) return;
  std::memcpy(room, quad, sizeof(quad));
  UnmapSprites(room, 1);
  BindVertexArray(spriteVao_);
  QueueSprites(int((room - ring_.base) / 4), 1);
  // Flushed at once, because WarmUp changes the state for its next draw directly afterwards.
  FlushSprites();
}

// Draws each listed combination once into a small target ahead of real use, then puts back the
// viewport, framebuffer and size table. Combinations whose effect is not in `effects_` are
// skipped.
void GlGraphics::WarmUp(const DrawCombination* combinations, int count) {
  if (!OnMainThread() || !combinations || count <= 0) return;
  FlushSprites();
  // llvmpipe builds a fragment program per program, blend, sampler state,
  // framebuffer formats and kind of texture bound to each sampler (whether
  // its sides are powers of two). Each combination is drawn into a small
  // render target (the back buffer has the same format while nothing has
  // tested depth in it) with the textures it names, and a main texture of
  // each size kind the game has made where it names none.
  const int sizes[2] = {3, 2};  // not a power of two, a power of two
  bool madeKinds[2][2];
  // MakeTexture marks size kinds, and the helper textures must not count as the game's. The copy
  // is written back on both ways out.
  std::memcpy(madeKinds, sizeKinds_, sizeof(madeKinds));
  unsigned kinds[4] = {};
  int kindCount = 0;
  // Nine pixels are enough for the largest helper, 3 x 3.
  std::vector<Color> white(9, Color::White());
  for (int w = 0; w < 2; ++w)
    for (int h = 0; h < 2; ++h)
      if (sizeKinds_[w][h]) kinds[kindCount++] = MakeTexture(sizes[w], sizes[h], false, white.data());
  if (kindCount == 0) kinds[kindCount++] = MakeTexture(2, 2, false, white.data());
  const unsigned target = MakeTexture(4, 4, true, nullptr);
  const auto found = target ? targets_.find(target) : targets_.end();
  if (found == targets_.end()) {
    for (int i = 0; i < kindCount; ++i) DestroyTexture(kinds[i]);
    std::memcpy(sizeKinds_, madeKinds, sizeof(madeKinds));
    return;
  }
  // Bound without changing `currentFbo_`, so the old target can be restored at the end. The helper
  // textures are made before this, since MakeTexture binds `currentFbo_` again after creating a
  // target.
  glBindFramebuffer(GL_FRAMEBUFFER, found->second.fbo);
  glViewport(0, 0, 4, 4);
  const Viewport saved = viewport_;
  // Set before the programs are used, so that UseProgram works out the pixel offset for 4 x 4.
  viewport_ = Viewport{0, 0, 4, 4};

  for (int c = 0; c < count; ++c) {
    const DrawCombination& combo = combinations[c];
    Program* program = &spriteProgram_;
    Effect* effect = const_cast<Effect*>(combo.effect);
    if (effect && effect->IsBasicEffect()) {
      program = &basicProgram_;
      ApplyBasicEffect(static_cast<const BasicEffect&>(*effect));
    } else if (effect) {
      auto it = effects_.find(effect->Handle());
      if (it == effects_.end()) continue;  // the effect failed to build
      program = &it->second;
      UseProgram(*program);
      ApplyEffectParameters(*effect, *program);
    } else {
      UseProgram(spriteProgram_);
      // The uniform now holds the identity; clearing the flag makes the next plain sprite draw
      // send its own matrix.
      spriteTransformSet_ = false;
      glUniformMatrix4fv(spriteTransformLoc_, 1, GL_FALSE, Matrix::Identity().Data());
    }
    ApplySampler(0, combo.sampler ? *combo.sampler : SamplerState::LinearClamp);
    ApplyBlend(combo.blend ? *combo.blend : BlendState::AlphaBlend);
    ApplyRasterizer(nullptr);
    ApplyDepth(nullptr);
    // The named textures on units 1 and up.
    GLint locations[3] = {-1, -1, -1};
    for (int i = 0; i < 3 && effect && !effect->IsBasicEffect(); ++i) {
      const DrawCombination::Extra& extra = combo.extras[i];
      if (!extra.sampler) continue;
      // The extra texture is matched by sampler name. Entry i goes to unit i + 1, and a name the
      // program does not have is skipped.
      for (const auto& [name, location] : program->extraSamplers)
        if (name == extra.sampler) locations[i] = location;
      if (locations[i] < 0) continue;
      glUniform1i(locations[i], i + 1);
      BindTexture(i + 1, extra.texture ? extra.texture->Handle() : 0);
      ApplySampler(i + 1, ExtraTextureSampler());
    }
    const unsigned named = combo.texture ? combo.texture->Handle() : 0;
    // A named texture needs one draw. Without one there is a draw per size kind, so three kinds in
    // use make three draws.
    for (int k = 0; k < (named ? 1 : kindCount); ++k) {
      BindTexture(0, named ? named : kinds[k]);
      WarmUpDraw(combo.primitives);
    }
    // A sampler whose parameter the game has not set reads unit 0 again;
    // the units of those it has set are sent again on the effect's next
    // draw, with all its parameters.
    for (int i = 0; i < 3; ++i)
      if (locations[i] >= 0) glUniform1i(locations[i], 0);
    if (effect && !effect->IsBasicEffect())
      for (size_t i = 0; i < effect->Parameters.Count(); ++i) {
        EffectParameter& param = effect->Parameters.At(i);
        // Any value other than the current version makes ApplyEffectParameters send the parameter
        // again, including the sampler units overwritten here.
        param.backendVersion = param.Version() - 1;
      }
  }

  viewport_ = saved;
  glViewport(saved.X, saved.Y, std::max(saved.Width, 0), std::max(saved.Height, 0));
  glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
  // After the framebuffer is bound back, so the target's framebuffer is no longer in use when it
  // is deleted.
  for (int i = 0; i < kindCount; ++i) DestroyTexture(kinds[i]);
  DestroyTexture(target);
  std::memcpy(sizeKinds_, madeKinds, sizeof(madeKinds));
}

// Ends a frame without showing it and leaves a fence behind for FrameDone. A fence from an earlier
// frame is replaced, so FrameDone speaks of the latest one.
void GlGraphics::SubmitFrame() {
  if (!OnMainThread()) return;
  FenceRing();
  glFlush();
  if (frameFence_) glDeleteSync(static_cast<GLsync>(frameFence_));
  frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Asks with a timeout of 0 and so does not wait. True also when no frame is outstanding; a passed
// fence is dropped, and the answer stays true until the next SubmitFrame.
bool GlGraphics::FrameDone() {
  if (!OnMainThread() || !frameFence_) return true;
  const GLenum state = glClientWaitSync(static_cast<GLsync>(frameFence_), 0, 0);
  if (state == GL_TIMEOUT_EXPIRED) return false;
  glDeleteSync(static_cast<GLsync>(frameFence_));
  frameFence_ = nullptr;
  return true;
}

void GlGraphics::Present() {
  if (!OnMainThread()) return;
  FenceRing();
  int dw = 0, dh = 0;
  window_->DrawableSize(&dw, &dh);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, bbFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  // The black clear fills the bars left beside or above the scaled picture.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // A window without area gets no blit, but the swap below still takes place.
  if (dw > 0 && dh > 0) {
    // Scale to the window keeping the aspect ratio; the back buffer's row 0
    // is the top, the window's is the bottom.
    int w = dw, h = int(int64_t(dw) * bbHeight_ / bbWidth_);
    // Fits the width first, then the height. A 1280 x 720 picture in a 2560 x 1080 window would be
    // 1440 high, so it becomes 1920 x 1080 with bars of 320 at the sides. The products are taken
    // in 64 bits to avoid overflow.
    if (h > dh) {
      h = dh;
      w = int(int64_t(dh) * bbWidth_ / bbHeight_);
    }
    const int x = (dw - w) / 2, y = (dh - h) / 2;
    // At its own size the picture is copied pixel for pixel; smoothing is for real scaling only.
    const GLenum filter = (w == bbWidth_ && h == bbHeight_) ? GL_NEAREST : GL_LINEAR;
    // The target's y runs from y + h down to y, which turns the picture over.
    glBlitFramebuffer(0, 0, bbWidth_, bbHeight_, x, y + h, x + w, y, GL_COLOR_BUFFER_BIT, filter);
  }
  window_->Swap();
  BindTargetFramebuffer();
}

// Reads a rectangle of the back buffer, even while a render target is set. `out` must hold width *
// height pixels; those outside the back buffer get the default Color.
void GlGraphics::ReadBackBuffer(int x, int y, int width, int height, Color* out) {
  if (!OnMainThread() || !out || width <= 0 || height <= 0) return;
  FenceRing();
  std::fill(out, out + size_t(width) * size_t(height), Color());
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + width, bbWidth_), y1 = std::min(y + height, bbHeight_);
  if (x0 >= x1 || y0 >= y1) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, bbFbo_);
  // The part read may be narrower than the rectangle asked for, so rows are spaced by the full
  // width. With x = -2 and width 10, columns 0 to 7 are read and start 2 pixels into each row.
  glPixelStorei(GL_PACK_ROW_LENGTH, width);
  glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
               out + size_t(y0 - y) * size_t(width) + size_t(x0 - x));
  // Back to tightly packed rows, which the other pixel reads expect.
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  BindTargetFramebuffer();
}
