/*
 * Produces NaN by computing 0/0, which raises the invalid floating-point exception for finite x.
 */
#include "libm.h"

float __cranetruck_math_invalidf(float x)
{
	return (x - x) / (x - x);
}
