#pragma once
// The online/ part of the world (the boards' findings: bottles, ghosts, bodies, visits): a new game or a load
// puts every member back to its default. The world/ folder holds it.
struct OnlineWorld {};
