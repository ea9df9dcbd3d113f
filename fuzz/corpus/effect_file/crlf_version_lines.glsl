#version 120
uniform float SampleWeights [ 9 ];
  #pragma stage vertex
#version 330 core
void main() {}
	#pragma stage fragment
void main() {}