/*
 * Delegates to xflowf with 2^-95, whose square, 2^-190, is too small for a float.
 */
#include "libm.h"

float __cranetruck_math_uflowf(uint32_t sign)
{
	return __cranetruck_math_xflowf(sign, 0x1p-95f);
}
