# Finds the installed emscripten through em-config and uses its own CMake toolchain.
execute_process(
    COMMAND em-config EMSCRIPTEN_ROOT
    OUTPUT_VARIABLE RETRACE_EMSCRIPTEN_ROOT
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE em_config_result)
if(NOT em_config_result EQUAL 0 OR NOT EXISTS "${RETRACE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
    message(FATAL_ERROR "emscripten not found: em-config EMSCRIPTEN_ROOT failed (apt-get install emscripten)")
endif()
include("${RETRACE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
