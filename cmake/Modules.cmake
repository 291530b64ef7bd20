# cranetruck_module(<target> [DEPS <targets...>])
# Builds every .cpp of the calling folder into one static library. The
# include root is the repository root, so headers are included as
# "platform/core/GameObject.h". Game modules may only depend on platform
# modules (and each other); they never see SDL, OpenGL or Bullet headers
# because those come only as PRIVATE dependencies of platform modules.
function(cranetruck_module target)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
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
  target_link_libraries(test_${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main)
  if(EMSCRIPTEN)
    target_link_options(test_${name} PRIVATE ${CRANETRUCK_WEB_TEST_LINK_OPTIONS})
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CRANETRUCK_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
