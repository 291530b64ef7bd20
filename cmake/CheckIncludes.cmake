# cmake -DMODULE=<target> -DDIR=<folder> -DALLOWED=<a|b|...> -DSTAMP=<file> -P CheckIncludes.cmake
# Fails when a source or header of DIR includes a game/ folder that is not
# its own and not one its module lists below it (ALLOWED); on success it
# touches STAMP, so the check runs again only when a file changes.
string(REPLACE "|" ";" allowed "${ALLOWED}")
file(GLOB files "${DIR}/*.cpp" "${DIR}/*.h")
set(bad "")
foreach(f IN LISTS files)
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]game/")
  foreach(line IN LISTS lines)
    if(line MATCHES "game/([A-Za-z0-9_]+)/")
      list(FIND allowed "${CMAKE_MATCH_1}" at)
      if(at EQUAL -1)
        string(STRIP "${line}" line)
        file(RELATIVE_PATH rel "${DIR}/../.." "${f}")
        string(APPEND bad "\n  ${rel}: ${line}")
      endif()
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" ", " shown "${allowed}")
  message(FATAL_ERROR "${MODULE} may include only game/{${shown}} (its own folder and the folders it "
                      "lists below it); these includes climb the layering:${bad}")
endif()
file(TOUCH "${STAMP}")
