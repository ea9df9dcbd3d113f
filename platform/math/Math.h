#pragma once
#include "platform/math/Color.h"
#include "platform/math/MathHelper.h"
#include "platform/math/Matrix.h"
#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"
