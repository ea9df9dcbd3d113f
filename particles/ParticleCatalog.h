#pragma once
// The particle type catalogue.
class ParticleCatalog {
 public:
  static void Init();
};
