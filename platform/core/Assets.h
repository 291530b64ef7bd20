#pragma once
// Where the files shipped in assets/ are found at run time: in
// $CRANETRUCK_ASSETS_DIR, then $CRANETRUCK_SOURCE_DIR/assets, then assets/
// next to the executable (a build tree) or one folder up, then the installed
// layout beside the executable's folder (bin/ or games/ next to
// share/cranetruck/, wherever the prefix is), then the source tree it was
// built from (only in builds configured with CRANETRUCK_SOURCE_TREE_ASSETS:
// a build to install names no absolute path).
#include <string>
#include <string_view>

// The full path of a file under assets/ ("fonts/DejaVuSans.ttf"): the first
// candidate that exists, or the last one tried (so an error can name it).
std::string AssetPath(std::string_view relative);

// The same lookup, but only a regular file counts; empty when none is found.
std::string FindAsset(std::string_view relative);
