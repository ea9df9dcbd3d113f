#pragma once
// Effects are our own GLSL programs (content "fx/NAME"), with parameters set
// by name. Values are kept on the CPU and handed to the GPU when a draw uses
// the effect, so setting a parameter is cheap and allocation-free once the
// parameter exists.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

class GraphicsDevice;
class Texture2D;

class EffectParameter {
 public:
  enum class Kind : uint8_t { None, Bool, Int, Float, Vector2, Vector3, Vector4, Matrix, FloatArray, Texture };

  explicit EffectParameter(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  void SetValue(bool v);
  void SetValue(int v);
  void SetValue(float v);
  void SetValue(Vector2 v);
  void SetValue(Vector3 v);
  void SetValue(Vector4 v);
  void SetValue(const Matrix& m);
  void SetValue(std::span<const float> values);  // float array uniform
  void SetValue(Texture2D* texture);

  Kind GetKind() const { return kind_; }
  float GetValueSingle() const { return v_[0]; }
  Vector2 GetValueVector2() const { return {v_[0], v_[1]}; }
  Vector3 GetValueVector3() const { return {v_[0], v_[1], v_[2]}; }
  Vector4 GetValueVector4() const { return {v_[0], v_[1], v_[2], v_[3]}; }
  Matrix GetValueMatrix() const;
  const std::vector<float>& GetValueArray() const { return array_; }
  Texture2D* GetValueTexture() const { return texture_; }
  // Room for an array of `count` values without allocating when it is set.
  void ReserveArray(size_t count) { array_.reserve(count); }
  int GetValueInt() const { return int(v_[0]); }
  // Bumped on every SetValue; backends use it to skip unchanged uploads.
  uint32_t Version() const { return version_; }

  // Backend cache (uniform location and the version last uploaded).
  int backendLocation = -2;
  uint32_t backendVersion = 0;

 private:
  std::string name_;
  Kind kind_ = Kind::None;
  float v_[16] = {};
  std::vector<float> array_;
  Texture2D* texture_ = nullptr;
  uint32_t version_ = 0;
};

class EffectParameterCollection {
 public:
  // Returns the named parameter, creating it on first use.
  EffectParameter& operator[](std::string_view name);
  // Null when the parameter was never set or declared.
  EffectParameter* Find(std::string_view name) const;
  // Creates a parameter (unset) for every uniform the GLSL source declares,
  // with room for a float array's declared length, so that setting them
  // later allocates nothing. Names starting "vi_" are the backend's own.
  void Declare(std::string_view source);
  size_t Count() const { return params_.size(); }
  EffectParameter& At(size_t i) { return *params_[i]; }
  const EffectParameter& At(size_t i) const { return *params_[i]; }

 private:
  std::vector<std::unique_ptr<EffectParameter>> params_;
};

class Effect {
 public:
  // `source` is the effect file's text: the vertex and fragment stages in one
  // file, separated by "#pragma stage vertex" / "#pragma stage fragment".
  Effect(GraphicsDevice* device, std::string name, std::string source);
  virtual ~Effect();
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  EffectParameterCollection Parameters;
  const std::string& Name() const { return name_; }
  const std::string& Source() const { return source_; }
  GraphicsDevice* Device() const { return device_; }
  // Makes this the effect used by GraphicsDevice::DrawUserIndexedPrimitives
  // (the framework's CurrentTechnique.Passes[0].Apply()).
  void Apply();
  virtual bool IsBasicEffect() const { return false; }
  uint32_t Handle() const { return handle_; }
  // Different for every effect made in this process (never 0).
  uint64_t Serial() const { return serial_; }

 protected:
  Effect(GraphicsDevice* device, std::string name);  // built-in effects
  GraphicsDevice* device_;
  std::string name_;
  std::string source_;
  uint32_t handle_ = 0;
  uint64_t serial_;
};

// A parameter found once by its name and then kept: code that sets
// parameters every frame holds one of these instead of looking the name up
// in every draw. Handed another effect (or a new one where an old one was),
// it finds the name again.
class EffectParameterHandle {
 public:
  explicit EffectParameterHandle(const char* name) : name_(name) {}
  EffectParameter& operator()(Effect& effect) {
    if (effect.Serial() != serial_) {
      param_ = &effect.Parameters[name_];
      serial_ = effect.Serial();
    }
    return *param_;
  }
  // Same name, and found in the same effect (or neither found yet).
  bool operator==(const EffectParameterHandle&) const = default;

 private:
  const char* name_;
  uint64_t serial_ = 0;
  EffectParameter* param_ = nullptr;
};

// The framework's fixed-function stand-in: world/view/projection, an
// optional texture and optional vertex colour.
class BasicEffect : public Effect {
 public:
  explicit BasicEffect(GraphicsDevice* device);
  bool IsBasicEffect() const override { return true; }

  Matrix World, View, Projection;
  bool TextureEnabled = false;
  bool VertexColorEnabled = false;
  Texture2D* Texture = nullptr;
  Vector3 DiffuseColor{1, 1, 1};
  float Alpha = 1.0f;
};
