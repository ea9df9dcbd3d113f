#pragma once
// The base floor's part of the running program's state (base/StateKinds.h).
#include "base/StateKinds.h"

struct BaseProgram {};
