uniform float SampleWeights;
uniform float SampleWeights[-4];
uniform float SampleWeights[0];
uniform float SampleWeights[99999999999999999999];
#pragma stage vertex
#pragma stage fragment
#pragma stage vertex
