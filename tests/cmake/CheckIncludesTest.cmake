# cmake -DCHECK=<cmake/CheckIncludes.cmake> -DWORK=<scratch folder> -P CheckIncludesTest.cmake
# The game/ include check on a folder made here: includes of its own folder
# and of the folders its module lists pass and leave the stamp; one include
# of a folder it does not list fails, naming the file and the include.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/game/crane")
set(dir "${WORK}/game/crane")

function(run_check out_result out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DMODULE=game_crane -DDIR=${dir} -DALLOWED=crane|flow|objectives
                          -DSTAMP=${WORK}/stamp -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

file(WRITE "${dir}/Truck.h" "#pragma once\n#include \"game/flow/Live.h\"\n#include <vector>\n")
file(WRITE "${dir}/Truck.cpp" "#include \"game/crane/Truck.h\"\n#include \"game/objectives/Detector.h\"\n"
                              "#include \"platform/core/Log.h\"\n")
run_check(result output)
if(NOT result EQUAL 0 OR NOT EXISTS "${WORK}/stamp")
  message(FATAL_ERROR "includes of listed folders were refused:\n${output}")
endif()

file(REMOVE "${WORK}/stamp")
file(APPEND "${dir}/Truck.cpp" "  #  include \"game/ui/Manager.h\"\n")
run_check(result output)
if(result EQUAL 0 OR EXISTS "${WORK}/stamp")
  message(FATAL_ERROR "an include of game/ui from game/crane passed the check")
endif()
if(NOT output MATCHES "game/crane/Truck.cpp: #  include \"game/ui/Manager.h\"")
  message(FATAL_ERROR "the failure does not name the file and its include:\n${output}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "the game/ include check passes listed folders and stops a climbing include")
