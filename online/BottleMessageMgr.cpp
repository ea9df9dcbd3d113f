#include "online/BottleMessageMgr.h"

// The bottle list is not built yet: messages are not placed.
void BottleMessageMgr::AddMessage(const std::string&, const std::string&, const std::string&, int, Vector2,
                                  float) {}
// No bottles lie in the world until the list is built.
void BottleMessageMgr::SetSeen() {}
