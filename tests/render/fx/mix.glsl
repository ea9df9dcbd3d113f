// The render tests' example effect: the sprite texture tinted, plus a
// second texture weighted by a third (a mask), plus a bias.
uniform mat4 MatrixTransform;

#pragma stage vertex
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
uniform sampler2D Overlay;
uniform sampler2D Mask;
uniform vec4 Tint;
uniform vec3 Bias;
uniform float Weights[2];
in vec4 vColor;
in vec2 vTexCoord;
out vec4 fragColor;
void main() {
  vec4 base = texture(Texture, vTexCoord) * vColor * Tint;
  vec3 over = texture(Overlay, vTexCoord).rgb * texture(Mask, vTexCoord).r;
  fragColor = vec4(base.rgb * Weights[0] + over * Weights[1] + Bias, 1.0);
}
