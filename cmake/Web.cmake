# The browser build (WebAssembly + WebGL 2), configured by the "web" preset
# from scripts/web.sh. Bullet, SDL2, GoogleTest and the header-only libraries
# come from CRANETRUCK_WEB_DEPS, built there for wasm by that script.
set(CRANETRUCK_WEB_DEPS "" CACHE PATH "Where scripts/web.sh installed the wasm builds of the libraries")
if(NOT CRANETRUCK_WEB_DEPS OR NOT EXISTS "${CRANETRUCK_WEB_DEPS}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "CRANETRUCK_WEB_DEPS (\"${CRANETRUCK_WEB_DEPS}\") holds no wasm libraries: build with scripts/web.sh")
endif()
set(CRANETRUCK_STB_DIR "${CRANETRUCK_WEB_DEPS}/include/stb")

# Exceptions as wasm exceptions (faster than the JavaScript ones); every
# object of the game and the tests must agree on it.
add_compile_options(-fwasm-exceptions)
# libc++ 13 has coroutines only as std::experimental (see platform/core/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

# Test programs run under node with the host's file system (the tests make
# temporary folders and read the sources' assets).
set(CRANETRUCK_WEB_TEST_LINK_OPTIONS -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch" CACHE STRING "" FORCE)
# Libraries named by pkg-config (Bullet) are found on the wasm library path.
add_link_options(-L${CRANETRUCK_WEB_DEPS}/lib)
