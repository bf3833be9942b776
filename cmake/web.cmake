# The browser page and the Node program: the machine, the demo and the SDL-free host parts in WebAssembly.
include(ExternalProject)

# The packer is a build tool: it runs here, so it is built with the host's compiler.
set(RETRACE_PACK_ASSETS "" CACHE FILEPATH "A native pack_assets to use instead of building one")
if(RETRACE_PACK_ASSETS)
    retrace_pack_assets(${RETRACE_PACK_ASSETS} "")
else()
    ExternalProject_Add(host_pack_assets
        SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tools/pack_assets
        BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/host-tools
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/host-tools/pack_assets)
    retrace_pack_assets(${CMAKE_CURRENT_BINARY_DIR}/host-tools/pack_assets host_pack_assets)
endif()

file(GLOB_RECURSE WEB_CORE_SOURCES CONFIGURE_DEPENDS
    driver/*.cpp data/*.cpp platform/*.cpp primitives/*.cpp effects/*.cpp)
list(APPEND WEB_CORE_SOURCES
    host/frame_crc.cpp host/frame_list.cpp host/frame_scaler.cpp host/options.cpp host/page_pacing.cpp
    host/scan_codes.cpp host/screen_fit.cpp host/sharp_scaler.cpp host/time_of_day.cpp)
add_library(retrace_web_core STATIC ${WEB_CORE_SOURCES} ${GENERATED_ASSETS})
target_include_directories(retrace_web_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# The key table is keyed on USB HID usages; emscripten's copy of the scan-code enum names them.
target_include_directories(retrace_web_core SYSTEM PUBLIC ${RETRACE_EMSCRIPTEN_ROOT}/system/include/SDL)
target_compile_definitions(retrace_web_core PUBLIC RETRACE_VERSION="${PROJECT_VERSION}")
# The program leaves through an exception; wasm exceptions with ASYNCIFY break the optimiser.
target_compile_options(retrace_web_core PUBLIC -fexceptions)
target_link_options(retrace_web_core PUBLIC -fexceptions)

set(WEB_SITE_DIR ${CMAKE_CURRENT_BINARY_DIR}/site)
set(WEB_PAGE_FILES ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html ${CMAKE_CURRENT_SOURCE_DIR}/web/page.js
    ${CMAKE_CURRENT_SOURCE_DIR}/web/library_page.js)
set(WEB_PAGE_LINK_OPTIONS
    -sASYNCIFY -sASYNCIFY_IMPORTS=['retrace_wait_for_animation_frame']
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sMINIFY_HTML=0
    --shell-file ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html
    --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/page.js
    --js-library ${CMAKE_CURRENT_SOURCE_DIR}/web/library_page.js)

# The page, its .js and .wasm beside it; and the same in one file that also opens from disk.
foreach(variant index retrace-single)
    set(target retrace_page_${variant})
    string(REPLACE "-" "_" target ${target})
    add_executable(${target} host/web/page_main.cpp host/web/page_host.cpp)
    target_link_libraries(${target} PRIVATE retrace_web_core)
    target_link_options(${target} PRIVATE ${WEB_PAGE_LINK_OPTIONS})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${variant} SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE_DIR}
        LINK_DEPENDS "${WEB_PAGE_FILES}")
endforeach()
target_link_options(retrace_page_retrace_single PRIVATE -sSINGLE_FILE)

# The Node program: the virtual clock, as the native --headless run.
add_executable(retrace_node host/web/node_main.cpp)
target_link_libraries(retrace_node PRIVATE retrace_web_core)
target_link_options(retrace_node PRIVATE
    -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sNODERAWFS -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
set_target_properties(retrace_node PROPERTIES OUTPUT_NAME retrace-node SUFFIX ".js")

# The pure host rules' unit tests, compiled to WebAssembly as well and run in Node: the page
# relies on the same answers. Debian ships GoogleTest's sources for builds like this one.
set(RETRACE_GTEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources")
if(EXISTS ${RETRACE_GTEST_SOURCE_DIR}/CMakeLists.txt)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(${RETRACE_GTEST_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    add_executable(retrace_web_unit_tests tests/page_pacing_test.cpp)
    target_link_libraries(retrace_web_unit_tests PRIVATE retrace_web_core gtest_main)
    target_link_options(retrace_web_unit_tests PRIVATE -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
    set_target_properties(retrace_web_unit_tests PROPERTIES OUTPUT_NAME retrace-web-unit-tests SUFFIX ".js")
endif()
