#pragma once
// Where the files shipped in assets/ are found at run time.
#include <string>
#include <string_view>

// The full path of a file under assets/ ("fonts/DejaVuSans.ttf"). Looks in
// $CRANETRUCK_ASSETS_DIR, then $CRANETRUCK_SOURCE_DIR/assets, then assets/
// next to the executable (or one folder up), then the source tree it was built
// from. Returns the first candidate that exists, or the last one tried.
std::string AssetPath(std::string_view relative);
