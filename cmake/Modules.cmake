# cranetruck_module(<target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# Builds every .cpp of the calling folder into one static library. Headers
# are included from the repository root, as "platform/core/GameObject.h".
# Game modules may only depend on platform modules (and each other); they
# never see SDL, OpenGL or Bullet headers because those come only as PRIVATE
# dependencies of platform modules.
#
# A platform module sees only its own headers and those of the modules it
# links (DEPS, and theirs in turn): its include root is a folder of the build
# tree holding a link to its own source folder, so an include of a folder it
# does not link does not compile. Modules outside platform/ also see the
# whole repository root.
function(cranetruck_module target)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  set(roots ${root})
  if(NOT folder MATCHES "^platform/")
    list(APPEND roots ${CMAKE_SOURCE_DIR})
  endif()
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${roots})
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${roots})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
  if(target MATCHES "^game_(.+)$")
    cranetruck_game_layer(${target} ${CMAKE_MATCH_1} ${M_DEPS} ${M_PRIVATE_DEPS})
  endif()
endfunction()

# The game/ folders are layered: a module may list only game modules added
# before it (the top CMakeLists.txt adds them bottom to top), and its files
# may include only its own folder and the folders it lists. Both are checked:
# the first when configuring, the second on every build that changes one of
# its files, so an include that climbs fails the build with one line each.
set(CRANETRUCK_CHECK_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)
function(cranetruck_game_layer target folder)
  set(allowed ${folder})
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^game_(.+)$")
      if(NOT TARGET ${dep})
        message(FATAL_ERROR "${target} lists ${dep}, which is not below it: the game/ folders are added bottom to "
                            "top in the top CMakeLists.txt, and a module lists only folders added before it")
      endif()
      list(APPEND allowed ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(JOIN allowed "|" allowed)
  file(GLOB checked CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layer)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMODULE=${target} -DDIR=${CMAKE_CURRENT_SOURCE_DIR} -DALLOWED=${allowed}
            -DSTAMP=${stamp} -P ${CRANETRUCK_CHECK_INCLUDES}
    DEPENDS ${checked} ${CRANETRUCK_CHECK_INCLUDES}
    COMMENT "Checking the game/ includes of ${target}" VERBATIM)
  add_custom_target(${target}_layer DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layer)
endfunction()

# cranetruck_tests(<name> DEPS <targets...>)
# One test executable per folder of tests/, every .cpp in it.
function(cranetruck_tests name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  # Tests also include their own helpers ("tests/game/PhysicsSceneTest.h").
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(test_${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main)
  if(EMSCRIPTEN)
    target_link_options(test_${name} PRIVATE ${CRANETRUCK_WEB_TEST_LINK_OPTIONS})
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CRANETRUCK_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
