# cmake -DMODULES_CMAKE=<cmake/Modules.cmake> -DWORK=<scratch folder> -P LinkOrderTest.cmake
# Configures a small project of two modules made here: the one below added
# first configures; when the lower one links the upper one, added after it,
# the configure stops and says which module links which.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/game/low" "${WORK}/game/high")
file(WRITE "${WORK}/game/high/CMakeLists.txt" "cranetruck_module(game_high DEPS game_low)\n")

function(configure low_deps out_result out_output)
  file(WRITE "${WORK}/game/low/CMakeLists.txt" "cranetruck_module(game_low ${low_deps})\n")
  file(WRITE "${WORK}/CMakeLists.txt"
       "cmake_minimum_required(VERSION 3.25)\nproject(layering LANGUAGES NONE)\n"
       "include(\"${MODULES_CMAKE}\")\nadd_subdirectory(game/low)\nadd_subdirectory(game/high)\n")
  file(REMOVE_RECURSE "${WORK}/build")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${WORK}" -B "${WORK}/build"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

configure("" result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a module linking one added before it was refused:\n${output}")
endif()
configure("DEPS game_high" result output)
if(result EQUAL 0)
  message(FATAL_ERROR "a module linking one added after it configured")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
if(NOT output MATCHES "game_low links game_high, which is not added before it")
  message(FATAL_ERROR "the configure does not say which module links which:\n${output}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "a module may link only modules added before it")
