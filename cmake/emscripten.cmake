# The WebAssembly build with Debian's Emscripten (package emscripten):
#
#   cmake --preset web-release && cmake --build --preset web-release
#
# gives build-web/tolvane.js, tolvane.wasm and tolvane.worker.js, the engine
# as a module that a web page (web/) or node starts. This file only finds
# the toolchain's own CMake platform file and hands over to it.
find_program(TOLVANE_EM_CONFIG em-config)
if(TOLVANE_EM_CONFIG)
  execute_process(COMMAND ${TOLVANE_EM_CONFIG} EMSCRIPTEN_ROOT
    OUTPUT_VARIABLE TOLVANE_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT TOLVANE_EMSCRIPTEN_ROOT)
  set(TOLVANE_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
if(NOT EXISTS ${TOLVANE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
  message(FATAL_ERROR "Emscripten not found: install the Debian package emscripten")
endif()
include(${TOLVANE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
