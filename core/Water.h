#pragma once
// Water surfaces and map blood decals (render passes).
class Water {
 public:
  static void Update();
};
class MapBlood {
 public:
  static void Update();
};
