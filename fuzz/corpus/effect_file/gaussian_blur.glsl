// Effect "fx/bloom/GaussianBlur" of the demo content.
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
uniform float SampleWeights[15];
uniform float SampleOffsets[30];
in vec4 vColor;
in vec2 vTexCoord;
out vec4 fragColor;
void main() {
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int i = 0; i < 15; ++i) {
    vec2 o = vec2(SampleOffsets[2 * i], SampleOffsets[2 * i + 1]);
    sum += texture(Texture, vTexCoord + o) * SampleWeights[i];
    total += SampleWeights[i];
  }
  fragColor = (total > 0.0 ? sum / total : texture(Texture, vTexCoord)) * vColor;
}
