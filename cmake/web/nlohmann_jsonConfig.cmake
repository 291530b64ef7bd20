# nlohmann/json for the browser build: the header only, copied by
# scripts/web.sh next to the other browser libraries (the system's own CMake
# package would add /usr/include, which does not belong in a wasm build).
if(NOT TARGET nlohmann_json::nlohmann_json)
  if(NOT EXISTS "${CRANETRUCK_WEB_DEPS}/include/nlohmann/json.hpp")
    message(FATAL_ERROR "nlohmann/json.hpp is missing under CRANETRUCK_WEB_DEPS (${CRANETRUCK_WEB_DEPS}/include): run scripts/web.sh")
  endif()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${CRANETRUCK_WEB_DEPS}/include")
endif()
set(nlohmann_json_FOUND TRUE)
