#pragma stage vertex
void main() {}
