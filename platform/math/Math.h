#pragma once
// Everything in platform/math at once.
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Scalar.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
