// This executable's operator new counts every heap allocation (read through
// bench/AllocationCount.h by the tests beside it).
#include "bench/AllocationCounter.h"
