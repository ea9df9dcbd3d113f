#pragma once
// The map/ part of the world (the map's managers: arenas, areas, platforms, props, pickups, NPCs, weather): a new game or a load
// puts every member back to its default. The world/ folder holds it.
struct MapWorld {};
