#pragma once
// The creeds players can join at shrines.
//
// The creed table comes with the creed code; until then it is empty.
class Creeds {
 public:
  // Will build the creed table (start-up loader, before the map manager).
  static void Init() {}
};
