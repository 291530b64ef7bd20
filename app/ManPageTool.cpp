// Writes the manual page: cranetruck_manpage VERSION DATE OUTPUT
#include <cstdio>
#include <fstream>

#include "app/ManPage.h"

// Builds the page and saves it, flushing before the stream is tested so that a failed open or
// write returns 1; a wrong argument count returns 2.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: cranetruck_manpage VERSION DATE OUTPUT\n");
    return 2;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << ManPage(std::string("cranetruck ") + argv[1], argv[2]);
  out.flush();
  if (!out) {
    std::fprintf(stderr, "cranetruck_manpage: cannot write '%s'\n", argv[3]);
    return 1;
  }
  return 0;
}
