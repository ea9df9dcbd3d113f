// Effect "fx/water" of the demo content.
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
uniform sampler2D WaterTexture;
uniform float horizon; uniform float delta; uniform float theta;
in vec4 vColor;
in vec2 vTexCoord;
out vec4 fragColor;
void main() {
  float v = vTexCoord.y;
  vec2 w = texture(WaterTexture, vec2(vTexCoord.x * 3.0 + delta, v * 6.0 + theta)).rg - vec2(0.5);
  float wave = sin(v * 90.0 + delta * 6.28) * 0.003 + sin(vTexCoord.x * 40.0 + theta * 6.28) * 0.002;
  vec2 uv = vec2(vTexCoord.x + w.x * 0.02 + wave, horizon - v + w.y * 0.01 * v);
  vec3 c = uv.y >= 0.0 ? texture(Texture, uv).rgb : vec3(0.0);
  float fade = clamp(1.0 - v * 2.0, 0.0, 1.0) * 0.6;
  fragColor = vec4(c * vec3(0.7, 0.85, 1.0), fade);
}
