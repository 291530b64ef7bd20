# cmake -DMODULES_CMAKE=<cmake/Modules.cmake> -DWORK=<scratch folder> -DGENERATOR=<generator> -P IncludeFenceTest.cmake
# Builds a small project of three modules made here, header-only so that no
# compiler is needed: platform/window wraps SDL, game/low and game/high are
# game folders, game/high linking game/low. Clean, it builds; each line of
# the table below, written into one of its files, stops the build, and the
# build says which file, which line and why; a wrapped library's header in
# the folder that wraps it builds.
file(REMOVE_RECURSE "${WORK}")
foreach(dir platform/window game/low game/high)
  file(MAKE_DIRECTORY "${WORK}/${dir}")
endforeach()
file(WRITE "${WORK}/platform/window/CMakeLists.txt" "cranetruck_module(platform_window WRAPS SDL)\n")
file(WRITE "${WORK}/game/low/CMakeLists.txt" "cranetruck_module(game_low)\n")
file(WRITE "${WORK}/game/high/CMakeLists.txt" "cranetruck_module(game_high DEPS game_low)\n")
file(WRITE "${WORK}/CMakeLists.txt"
     "cmake_minimum_required(VERSION 3.25)\nproject(fence LANGUAGES NONE)\n"
     "include(\"${MODULES_CMAKE}\")\n"
     "add_subdirectory(platform/window)\nadd_subdirectory(game/low)\nadd_subdirectory(game/high)\n"
     "cranetruck_include_fence(platform game)\n")

# Writes the three headers, `extra` added as line 3 of `file`, and builds.
function(build file extra out_result out_output)
  set(base_platform/window/Window.h "#pragma once\n#include <string>\n")
  set(base_game/low/Low.h "#pragma once\n#include \"platform/window/Window.h\"\n")
  set(base_game/high/High.h "#pragma once\n#include \"game/low/Low.h\"\n")
  foreach(f platform/window/Window.h game/low/Low.h game/high/High.h)
    set(text "${base_${f}}")
    if(f STREQUAL file)
      string(APPEND text "${extra}\n")
    endif()
    file(WRITE "${WORK}/${f}" "${text}")
  endforeach()
  if(NOT EXISTS "${WORK}/build/CMakeCache.txt")
    execute_process(COMMAND ${CMAKE_COMMAND} -S "${WORK}" -B "${WORK}/build" -G "${GENERATOR}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "the project does not configure:\n${output}")
    endif()
  endif()
  # The files were written within the same tick of the clock as the last
  # build's stamp: the check runs again in any case.
  file(REMOVE "${WORK}/build/include-fence.stamp")
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}/build"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

build("" "" result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a tree within the fence does not build:\n${output}")
endif()

# file | the line written as its line 3 | what the build must say
set(stopped
    "game/high/High.h|#include \"../low/Low.h\"|game/high/High.h:3: #include \"../low/Low.h\" climbs out of its folder"
    "game/low/Low.h|#include \"../../platform/window/Window.h\"|game/low/Low.h:3: #include \"../../platform/window/Window.h\" climbs"
    "game/high/High.h|  #  include <../low/Low.h>|game/high/High.h:3: #include <../low/Low.h> climbs"
    "game/high/High.h|#include \"/usr/include/SDL2/SDL.h\"|game/high/High.h:3: #include \"/usr/include/SDL2/SDL.h\" climbs"
    "game/high/High.h|#include <SDL2/SDL.h>|game/high/High.h:3: #include <SDL2/SDL.h> is a header of SDL"
    "game/low/Low.h|#include <SDL.h>|game/low/Low.h:3: #include <SDL.h> is a header of SDL"
    "game/high/High.h|#include <GL/gl.h>|game/high/High.h:3: #include <GL/gl.h> is a header of GL"
    "game/high/High.h|#include <epoxy/gl.h>|game/high/High.h:3: #include <epoxy/gl.h> is a header of GL"
    "game/high/High.h|#include <btBulletDynamicsCommon.h>|game/high/High.h:3: #include <btBulletDynamicsCommon.h> is a header of Bullet"
    "game/high/High.h|#include <LinearMath/btVector3.h>|game/high/High.h:3: #include <LinearMath/btVector3.h> is a header of Bullet"
    "game/high/High.h|#include <emscripten.h>|game/high/High.h:3: #include <emscripten.h> is a header of emscripten"
    "platform/window/Window.h|#include <GL/gl.h>|platform/window/Window.h:3: #include <GL/gl.h> is a header of GL")
foreach(row IN LISTS stopped)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 file)
  list(GET row 1 extra)
  list(GET row 2 said)
  build("${file}" "${extra}" result output)
  if(result EQUAL 0)
    message(FATAL_ERROR "'${extra}' in ${file} builds")
  endif()
  string(FIND "${output}" "${said}" at)
  if(at LESS 0)
    message(FATAL_ERROR "'${extra}' in ${file} stops the build without saying \"${said}\":\n${output}")
  endif()
endforeach()

# Within the fence: the folder that wraps SDL includes its headers; an
# include by the path from the repository root, or of a neighbour in the
# same folder, and a commented-out climbing include build.
set(built
    "platform/window/Window.h|#include <SDL.h>"
    "platform/window/Window.h|#include <SDL2/SDL_events.h>"
    "game/high/High.h|#include \"High2.h\""
    "game/high/High.h|#include \"game/low/Low.h\""
    "game/high/High.h|#include <glm/glm.hpp>"
    "game/high/High.h|// #include \"../low/Low.h\" (an old path)")
foreach(row IN LISTS built)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 file)
  list(GET row 1 extra)
  build("${file}" "${extra}" result output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "'${extra}' in ${file} stops the build:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
list(LENGTH stopped n)
message(STATUS "the include fence stops the build on each of ${n} climbing or unwrapped includes")
