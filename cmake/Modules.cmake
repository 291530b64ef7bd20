# cranetruck_module(<target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>]
#                   [WRAPS <SDL|GL|Bullet|emscripten...>])
# Builds every .cpp of the calling folder into one static library. Headers
# are included by their path in the repository, as "platform/core/SceneObject.h".
# Game modules may only depend on platform modules (and each other); they
# never see SDL, OpenGL or Bullet headers because those come only as PRIVATE
# dependencies of platform modules. WRAPS names the system libraries whose
# headers the folder includes: the platform backends that wrap them. The
# include fence (cranetruck_include_fence, below) stops the build on such a
# header anywhere else.
#
# The modules are layered, in platform/ and game/ alike. A module sees only
# its own headers and those of the modules it links (DEPS, and theirs in
# turn): its include root is a folder of the build tree holding a link to its
# own source folder, so an include of a folder it does not link does not
# compile. A module may link only modules added before it (the top
# CMakeLists.txt adds the folders bottom to top), which rules out a cycle.
function(cranetruck_module target)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS;WRAPS" ${ARGN})
  foreach(dep IN LISTS M_DEPS M_PRIVATE_DEPS)
    if(NOT dep MATCHES "::" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${target} links ${dep}, which is not added before it: the top CMakeLists.txt adds "
                          "the folders bottom to top, and a module links only modules added before it")
    endif()
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(M_WRAPS)
    cranetruck_wraps(${folder} ${M_WRAPS})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
  # Kept for the test of the layering: the modules in the order added, each
  # with its folder and what it links (publicly, and all of it).
  set_property(GLOBAL APPEND PROPERTY CRANETRUCK_MODULES ${target})
  set_property(TARGET ${target} PROPERTY CRANETRUCK_FOLDER ${folder})
  set_property(TARGET ${target} PROPERTY CRANETRUCK_PUBLIC ${M_DEPS})
  set_property(TARGET ${target} PROPERTY CRANETRUCK_LINKS ${M_DEPS} ${M_PRIVATE_DEPS})
endfunction()

# cranetruck_tests(<name> DEPS <targets...> [WRAPS <libraries...>])
# One test executable per folder of tests/, every .cpp in it. WRAPS as for
# a module: the tests of a backend that reach the library it wraps.
function(cranetruck_tests name)
  cmake_parse_arguments(T "" "" "DEPS;WRAPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(T_WRAPS)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    cranetruck_wraps(${folder} ${T_WRAPS})
  endif()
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

# cranetruck_wraps(<folder> <SDL|GL|Bullet|emscripten...>)
# The folder (from the repository root) includes headers of these system
# libraries: a platform backend wrapping them, or a test or benchmark that
# must reach the library itself. Set by WRAPS above; called directly for a
# folder that is no module.
set(CRANETRUCK_WRAPPABLE SDL GL Bullet emscripten)
function(cranetruck_wraps folder)
  foreach(lib IN LISTS ARGN)
    if(NOT lib IN_LIST CRANETRUCK_WRAPPABLE)
      message(FATAL_ERROR "${folder} wraps ${lib}, which is none of ${CRANETRUCK_WRAPPABLE}")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY CRANETRUCK_WRAPPING ${folder})
  set_property(GLOBAL PROPERTY CRANETRUCK_WRAPS_${folder} ${ARGN})
endfunction()

# cranetruck_include_fence(<folders...>)
# Called once, after every folder is added. Adds the target include_fence,
# which every module waits for: it reads every C and C++ file under the
# folders (cmake/IncludeFence.cmake) and stops the build on an include that
# climbs out of its folder ("../ui/UIManager.h", which would bypass the
# include roots) and on a header of SDL, OpenGL, Bullet or emscripten in a
# folder that does not wrap that library.
function(cranetruck_include_fence)
  set(facts "set(roots ${ARGN})\n")
  get_property(wrapping GLOBAL PROPERTY CRANETRUCK_WRAPPING)
  foreach(folder IN LISTS wrapping)
    get_property(libs GLOBAL PROPERTY CRANETRUCK_WRAPS_${folder})
    string(APPEND facts "set(\"wraps_${folder}\" ${libs})\n")
  endforeach()
  set(facts_file ${CMAKE_BINARY_DIR}/include-fence.cmake)
  file(CONFIGURE OUTPUT ${facts_file} CONTENT "${facts}" @ONLY)
  set(sources "")
  foreach(root IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${root}/*.h ${CMAKE_SOURCE_DIR}/${root}/*.hpp ${CMAKE_SOURCE_DIR}/${root}/*.hh
         ${CMAKE_SOURCE_DIR}/${root}/*.inl ${CMAKE_SOURCE_DIR}/${root}/*.c ${CMAKE_SOURCE_DIR}/${root}/*.cc
         ${CMAKE_SOURCE_DIR}/${root}/*.cpp ${CMAKE_SOURCE_DIR}/${root}/*.cxx ${CMAKE_SOURCE_DIR}/${root}/*.in)
    list(APPEND sources ${found})
  endforeach()
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/IncludeFence.cmake)
  set(stamp ${CMAKE_BINARY_DIR}/include-fence.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DFACTS=${facts_file} -DSTAMP=${stamp} -P ${script}
    DEPENDS ${script} ${facts_file} ${sources}
    COMMENT "Checking the includes (no climbing, system libraries only where wrapped)"
    VERBATIM)
  add_custom_target(include_fence ALL DEPENDS ${stamp})
  get_property(modules GLOBAL PROPERTY CRANETRUCK_MODULES)
  foreach(m IN LISTS modules)
    add_dependencies(${m} include_fence)
  endforeach()
endfunction()
