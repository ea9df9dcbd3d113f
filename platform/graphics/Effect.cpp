#include "platform/graphics/Effect.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"

// --- parameters ------------------------------------------------------------

void EffectParameter::SetValue(bool v) {
  kind_ = Kind::Bool;
  v_[0] = v ? 1.0f : 0.0f;
  ++version_;
}

void EffectParameter::SetValue(int v) {
  kind_ = Kind::Int;
  v_[0] = float(v);
  ++version_;
}

void EffectParameter::SetValue(float v) {
  kind_ = Kind::Float;
  v_[0] = v;
  ++version_;
}

void EffectParameter::SetValue(Vector2 v) {
  kind_ = Kind::Vector2;
  v_[0] = v.X;
  v_[1] = v.Y;
  ++version_;
}

void EffectParameter::SetValue(Vector3 v) {
  kind_ = Kind::Vector3;
  v_[0] = v.X;
  v_[1] = v.Y;
  v_[2] = v.Z;
  ++version_;
}

void EffectParameter::SetValue(Vector4 v) {
  kind_ = Kind::Vector4;
  v_[0] = v.X;
  v_[1] = v.Y;
  v_[2] = v.Z;
  v_[3] = v.W;
  ++version_;
}

void EffectParameter::SetValue(const Matrix& m) {
  kind_ = Kind::Matrix;
  std::memcpy(v_, m.Data(), sizeof(v_));
  ++version_;
}

void EffectParameter::SetValue(std::span<const float> values) {
  kind_ = Kind::FloatArray;
  // assign reuses the capacity: no allocation once the array has held as
  // many values.
  array_.assign(values.begin(), values.end());
  ++version_;
}

void EffectParameter::SetValue(Texture2D* texture) {
  kind_ = Kind::Texture;
  texture_ = texture;
  ++version_;
}

Matrix EffectParameter::GetValueMatrix() const {
  Matrix m;
  std::memcpy(&m.M11, v_, sizeof(v_));
  return m;
}

EffectParameter& EffectParameterCollection::operator[](std::string_view name) {
  if (EffectParameter* p = Find(name)) return *p;
  params_.push_back(std::make_unique<EffectParameter>(std::string(name)));
  return *params_.back();
}

EffectParameter* EffectParameterCollection::Find(std::string_view name) const {
  for (const auto& p : params_) {
    if (p->Name() == name) return p.get();
  }
  return nullptr;
}

// --- effects ---------------------------------------------------------------

namespace {
uint64_t NextEffectSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Effect::Effect(GraphicsDevice* device, std::string name, std::string source)
    : device_(device), name_(std::move(name)), source_(std::move(source)), serial_(NextEffectSerial()) {
  if (!device_ || !device_->Backend()) return;
  IGraphicsBackend* backend = device_->Backend();
  std::string error;
  device_->RunOnMainThread([&] { handle_ = backend->CreateEffect(name_, source_, &error); });
  if (handle_ == 0) throw std::runtime_error("effect " + name_ + " does not compile: " + error);
}

Effect::Effect(GraphicsDevice* device, std::string name)
    : device_(device), name_(std::move(name)), serial_(NextEffectSerial()) {}

Effect::~Effect() {
  if (device_) {
    if (device_->currentEffect == this) device_->currentEffect = nullptr;
    if (handle_) device_->ReleaseEffect(handle_);
  }
}

void Effect::Apply() {
  if (device_) device_->currentEffect = this;
}

BasicEffect::BasicEffect(GraphicsDevice* device) : Effect(device, "BasicEffect") {}
