#pragma stage vertex
void main() {}
#pragma stage geometry
#pragma stage fragment
void main() {}
