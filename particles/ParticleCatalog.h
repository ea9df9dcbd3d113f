#pragma once
// The particle type catalogue.
class ParticleCatalog {
 public:
  // Type ids (the map's emitters use these).
  static constexpr int SMOKE = 0;
  static constexpr int FIRE = 1;
  static constexpr int REFRACT_SMOKE = 63;
  static constexpr int OBELISK_GLOW = 113;
  static constexpr int TORCH_SPARK = 121;
  static constexpr int REFRACT_CAVE_TRICKLE = 135;
  static constexpr int AIR_WOOSH = 137;
  static constexpr int ROTAT_AIR_WOOSH = 138;

  static void Init();
};
