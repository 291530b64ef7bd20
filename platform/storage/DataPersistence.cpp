#include "platform/storage/DataDirectory.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

void DataDirectory::Persist() {
#ifdef __EMSCRIPTEN__
  // The page's storage script (a pre-js) mounted the data folder on IndexedDB
  // and coalesces these requests; outside a page (tests under node) there is
  // nothing to copy to.
  // clang-format off
  EM_ASM({
    if (typeof Module !== 'undefined' && Module['persistData']) Module['persistData']();
  });
  // clang-format on
#endif
}
