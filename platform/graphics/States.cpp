// The framework's stock render states.
#include "platform/graphics/GraphicsTypes.h"

// Defines the stock blend, sampler, rasterizer and depth-stencil settings as constants with static
// storage, so drawing code can pass them by pointer or reference without creating its own. Each
// blend preset gives the same function and factors in both of its halves, and each object ends
// with a label that repeats its member name. Nothing here touches a device.
const BlendState BlendState::Opaque{BlendFunction::Add, Blend::One, Blend::Zero,
                                    BlendFunction::Add, Blend::One, Blend::Zero, "Opaque"};
// Takes the source whole, so colours must already be multiplied by their alpha. Half-transparent
// white is 0.5 in each channel, and over a 0.4 background it gives 0.5 + 0.4 * 0.5 = 0.7.
const BlendState BlendState::AlphaBlend{BlendFunction::Add, Blend::One, Blend::InverseSourceAlpha,
                                        BlendFunction::Add, Blend::One, Blend::InverseSourceAlpha, "AlphaBlend"};
const BlendState BlendState::NonPremultiplied{BlendFunction::Add, Blend::SourceAlpha, Blend::InverseSourceAlpha,
                                              BlendFunction::Add, Blend::SourceAlpha, Blend::InverseSourceAlpha,
                                              "NonPremultiplied"};
// The destination is kept whole, so drawing can only brighten what is there.
const BlendState BlendState::Additive{BlendFunction::Add, Blend::SourceAlpha, Blend::One,
                                      BlendFunction::Add, Blend::SourceAlpha, Blend::One, "Additive"};

const SamplerState SamplerState::PointClamp{TextureFilter::Point, TextureAddressMode::Clamp,
                                            TextureAddressMode::Clamp, 4, "PointClamp"};
// Wrap repeats the texture, so coordinate 1.25 reads where 0.25 does; Clamp holds the edge.
const SamplerState SamplerState::PointWrap{TextureFilter::Point, TextureAddressMode::Wrap, TextureAddressMode::Wrap,
                                           4, "PointWrap"};
const SamplerState SamplerState::LinearClamp{TextureFilter::Linear, TextureAddressMode::Clamp,
                                             TextureAddressMode::Clamp, 4, "LinearClamp"};
const SamplerState SamplerState::LinearWrap{TextureFilter::Linear, TextureAddressMode::Wrap,
                                            TextureAddressMode::Wrap, 4, "LinearWrap"};
const SamplerState SamplerState::AnisotropicClamp{TextureFilter::Anisotropic, TextureAddressMode::Clamp,
                                                  TextureAddressMode::Clamp, 4, "AnisotropicClamp"};
const SamplerState SamplerState::AnisotropicWrap{TextureFilter::Anisotropic, TextureAddressMode::Wrap,
                                                 TextureAddressMode::Wrap, 4, "AnisotropicWrap"};

const RasterizerState RasterizerState::CullNone{CullMode::None, false, "CullNone"};
// The name tells which face is dropped, not which is kept.
const RasterizerState RasterizerState::CullClockwise{CullMode::CullClockwiseFace, false, "CullClockwise"};
const RasterizerState RasterizerState::CullCounterClockwise{CullMode::CullCounterClockwiseFace, false,
                                                            "CullCounterClockwise"};

const DepthStencilState DepthStencilState::None{false, false, "None"};
const DepthStencilState DepthStencilState::Default{true, true, "Default"};
// Tests against the stored depth but leaves it unchanged.
const DepthStencilState DepthStencilState::DepthRead{true, false, "DepthRead"};
