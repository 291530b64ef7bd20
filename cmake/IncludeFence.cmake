# cmake -DSOURCE_DIR=<repository> -DFACTS=<include-fence.cmake> [-DSTAMP=<file>] -P IncludeFence.cmake
# The include fence, run by the build (target include_fence) before any
# module compiles. FACTS sets `roots` (the folders to read, from SOURCE_DIR)
# and, for each folder that wraps a system library, `wraps_<folder>` (some of
# SDL, GL, Bullet, emscripten). Every C and C++ file under the roots is read,
# and the build stops on:
# - an include whose path climbs (a ".." in it) or starts at "/": it would
#   reach a folder past the include roots, which see only a module's own
#   folder and the folders it links;
# - a header of SDL, OpenGL, Bullet or emscripten in a folder that does not
#   wrap that library (cmake/Modules.cmake: cranetruck_module(... WRAPS ...)).
# Each fault is one line, "<file>:<line>: <what>", from the repository root.
cmake_minimum_required(VERSION 3.25)
include("${FACTS}")

# The headers of each wrapped library, as a regular expression on the path
# between the quotes or the angle brackets.
set(headers_SDL "^(SDL2?/|SDL[_A-Za-z0-9]*\\.h$)")
set(headers_GL "^(GL/|GLES[0-9]*/|EGL/|KHR/|epoxy/|OpenGL/|glad/)")
set(headers_Bullet
    "^(bullet/|btBullet[A-Za-z]*Common\\.h$|BulletCollision/|BulletDynamics/|BulletSoftBody/|BulletInverseDynamics/|LinearMath/|Bullet3[A-Za-z]*/)")
set(headers_emscripten "^(emscripten\\.h$|emscripten/|emscripten[_a-z]*\\.h$)")
set(libraries SDL GL Bullet emscripten)

set(files "")
foreach(root IN LISTS roots)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${root}/*.h" "${SOURCE_DIR}/${root}/*.hpp" "${SOURCE_DIR}/${root}/*.hh"
       "${SOURCE_DIR}/${root}/*.inl" "${SOURCE_DIR}/${root}/*.c" "${SOURCE_DIR}/${root}/*.cc"
       "${SOURCE_DIR}/${root}/*.cpp" "${SOURCE_DIR}/${root}/*.cxx" "${SOURCE_DIR}/${root}/*.in")
  list(APPEND files ${found})
endforeach()
list(REMOVE_DUPLICATES files)
list(SORT files)

# The line of a file on which `text` first stands (only for a fault, so the
# slow way: file(STRINGS) would drop empty lines and join lines at a bracket).
function(line_of file text out)
  file(READ "${file}" content)
  string(FIND "${content}" "${text}" at)
  if(at LESS 0)
    set(${out} "?" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${content}" 0 ${at} before)
  string(REGEX REPLACE "[^\n]" "" newlines "${before}")
  string(LENGTH "${newlines}" n)
  math(EXPR n "${n} + 1")
  set(${out} ${n} PARENT_SCOPE)
endfunction()

set(faults "")
foreach(f IN LISTS files)
  get_filename_component(folder "${f}" DIRECTORY)
  set(allowed "")
  if(DEFINED "wraps_${folder}")
    set(allowed ${wraps_${folder}})
  endif()
  file(STRINGS "${SOURCE_DIR}/${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
      continue()
    endif()
    set(open "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    set(close "\"")
    if(open STREQUAL "<")
      set(close ">")
    endif()
    set(what "")
    if(path MATCHES "(^|/)\\.\\.(/|$)" OR path MATCHES "^/")
      string(CONCAT what "climbs out of its folder past the include roots; include by the path from the repository root "
               "(\"game/ui/UIManager.h\"), which a module sees only for the folders it links")
    else()
      foreach(lib IN LISTS libraries)
        if(path MATCHES "${headers_${lib}}" AND NOT lib IN_LIST allowed)
          string(CONCAT what "is a header of ${lib}, which only the platform backends that wrap it include "
                   "(cranetruck_module(... WRAPS ${lib}) in cmake/Modules.cmake)")
        endif()
      endforeach()
    endif()
    if(what)
      line_of("${SOURCE_DIR}/${f}" "${line}" n)
      string(APPEND faults "\n  ${f}:${n}: #include ${open}${path}${close} ${what}")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "the include fence found no source files under ${roots} in ${SOURCE_DIR}")
endif()
if(faults)
  message(FATAL_ERROR "the include fence stops the build:${faults}")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "${count} files\n")
endif()
