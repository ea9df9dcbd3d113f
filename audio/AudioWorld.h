#pragma once
// The audio/ part of the world (the sound and music slots): a new game or a load
// puts every member back to its default. The world/ folder holds it.
struct AudioWorld {};
