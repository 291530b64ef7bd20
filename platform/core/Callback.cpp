/*
 * Hands out increasing listener tokens from 1; 0 means no token.
 */
#include "platform/core/Callback.h"

namespace callback_detail {
uint64_t NextToken() {
  static uint64_t next = 1;
  return next++;
}
}  // namespace callback_detail
