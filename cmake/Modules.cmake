# cranetruck_module(<target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# Builds every .cpp of the calling folder into one static library. Headers
# are included by their path in the repository, as "platform/core/SceneObject.h".
# Game modules may only depend on platform modules (and each other); they
# never see SDL, OpenGL or Bullet headers because those come only as PRIVATE
# dependencies of platform modules.
#
# The modules are layered, in platform/ and game/ alike. A module sees only
# its own headers and those of the modules it links (DEPS, and theirs in
# turn): its include root is a folder of the build tree holding a link to its
# own source folder, so an include of a folder it does not link does not
# compile. A module may link only modules added before it (the top
# CMakeLists.txt adds the folders bottom to top), which rules out a cycle.
function(cranetruck_module target)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  foreach(dep IN LISTS M_DEPS M_PRIVATE_DEPS)
    if(NOT dep MATCHES "::" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${target} links ${dep}, which is not added before it: the top CMakeLists.txt adds "
                          "the folders bottom to top, and a module links only modules added before it")
    endif()
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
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
