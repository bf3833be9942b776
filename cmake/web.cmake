# The browser page and the Node program: the machine, the demo and the host core in WebAssembly.

# The program leaves through an exception; wasm exceptions with ASYNCIFY break the optimiser.
foreach(library retrace_machine retrace_demo retrace_host_core)
    target_compile_options(${library} PUBLIC -fexceptions)
    target_link_options(${library} PUBLIC -fexceptions)
endforeach()


# The page draws as the window does: the sharp scaler and its pre-scale have no desktop ties.
add_library(retrace_web_sharp_scaler STATIC host/window/sharp_scaler.cpp host/window/screen_fit.cpp)
target_link_libraries(retrace_web_sharp_scaler PUBLIC retrace_machine)
# Its vector code becomes WebAssembly's 128-bit SIMD, which every browser of the page has.
target_compile_options(retrace_web_sharp_scaler PRIVATE -msimd128)

set(WEB_SITE_DIR ${CMAKE_CURRENT_BINARY_DIR}/site)

# The page's shell carries the title picture inline as its poster, shown before any script.
set(WEB_POSTER ${CMAKE_CURRENT_SOURCE_DIR}/data/art/title_1.png)
execute_process(COMMAND base64 -w0 ${WEB_POSTER} OUTPUT_VARIABLE RETRACE_POSTER
    RESULT_VARIABLE poster_result)
if(NOT poster_result EQUAL 0)
    message(FATAL_ERROR "cannot encode the page's poster ${WEB_POSTER}")
endif()
set(WEB_SHELL ${CMAKE_CURRENT_BINARY_DIR}/shell.html)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html ${WEB_SHELL} @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WEB_POSTER})
set(WEB_PAGE_FILES ${WEB_SHELL} ${CMAKE_CURRENT_SOURCE_DIR}/web/page_loading.js
    ${CMAKE_CURRENT_SOURCE_DIR}/web/page_help.js ${CMAKE_CURRENT_SOURCE_DIR}/web/page_link.js
    ${CMAKE_CURRENT_SOURCE_DIR}/web/page_touch.js ${CMAKE_CURRENT_SOURCE_DIR}/web/page_record.js
    ${CMAKE_CURRENT_SOURCE_DIR}/web/page_single.js ${CMAKE_CURRENT_SOURCE_DIR}/web/page_gl.js
    ${CMAKE_CURRENT_SOURCE_DIR}/web/page.js ${CMAKE_CURRENT_SOURCE_DIR}/web/library_page.js)
set(WEB_PAGE_LINK_OPTIONS
    # The clip's deflate suspends inside a second run, twice as deep as a frame's wait.
    -sASYNCIFY -sASYNCIFY_IMPORTS=['retrace_wait_for_animation_frame','retrace_deflate']
    -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sMINIFY_HTML=0
    --shell-file ${WEB_SHELL}
    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/page_loading.js"
    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/page_help.js"
    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/page_link.js"
    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/page_gl.js"
    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/page.js"
    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/page_touch.js"
    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/page_record.js"
    --js-library ${CMAKE_CURRENT_SOURCE_DIR}/web/library_page.js)

# Beside the page: its icons, drawn from the emblem, and the title picture for link previews.
set(WEB_ICONS ${WEB_SITE_DIR}/retrace-32.png ${WEB_SITE_DIR}/retrace-192.png)
add_custom_command(
    OUTPUT ${WEB_ICONS} ${WEB_SITE_DIR}/preview.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_SITE_DIR}
    COMMAND ${RETRACE_ICON_MAKER} ${WEB_SITE_DIR} 32 192
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_POSTER} ${WEB_SITE_DIR}/preview.png
    DEPENDS host_make_icons ${WEB_POSTER}
    COMMENT "Drawing the page's icons"
    VERBATIM)
add_custom_target(retrace_page_pictures ALL DEPENDS ${WEB_ICONS} ${WEB_SITE_DIR}/preview.png)

# The page, its .js and .wasm beside it; and the same in one file that also opens from disk,
# which says so first: it has no recorder beside it.
foreach(variant index retrace-single)
    string(REPLACE "-" "_" target retrace_page_${variant})
    add_executable(${target} host/web/page_main.cpp host/web/page_front_end.cpp)
    target_link_libraries(${target} PRIVATE retrace_host_core retrace_web_sharp_scaler)
    set(options ${WEB_PAGE_LINK_OPTIONS})
    if(variant STREQUAL "retrace-single")
        list(PREPEND options -sSINGLE_FILE "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/page_single.js")
    endif()
    target_link_options(${target} PRIVATE ${options})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${variant} SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE_DIR}
        LINK_DEPENDS "${WEB_PAGE_FILES}")
endforeach()

# The page's recorder: the run again on the virtual clock in a worker, each picture suspending
# it until the encoder takes the next, so frames never pile up.
add_executable(retrace_recorder host/web/record_main.cpp host/web/page_recording.cpp
               host/record/repeat_filter.cpp)
target_link_libraries(retrace_recorder PRIVATE retrace_host_core)
target_link_options(retrace_recorder PRIVATE
    -sASYNCIFY "-sASYNCIFY_IMPORTS=['retrace_record_start','retrace_record_frame']"
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=worker
    --js-library ${CMAKE_CURRENT_SOURCE_DIR}/web/library_record.js)
set_target_properties(retrace_recorder PROPERTIES
    OUTPUT_NAME retrace-recorder SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE_DIR}
    LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/library_record.js)

# The worker around it, and the muxer it writes with, from the npm registry at the version the
# lock names, its licence beside it.
set(WEB_NPM_DIR ${CMAKE_CURRENT_BINARY_DIR}/npm)
set(WEB_MUXER ${WEB_NPM_DIR}/node_modules/mediabunny)
add_custom_command(
    OUTPUT ${WEB_SITE_DIR}/mediabunny.js ${WEB_SITE_DIR}/mediabunny-LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_NPM_DIR} ${WEB_SITE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/package.json
            ${CMAKE_CURRENT_SOURCE_DIR}/web/package-lock.json ${WEB_NPM_DIR}
    COMMAND npm ci --prefix ${WEB_NPM_DIR} --no-audit --no-fund
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_MUXER}/dist/bundles/mediabunny.min.cjs
            ${WEB_SITE_DIR}/mediabunny.js
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_MUXER}/LICENSE ${WEB_SITE_DIR}/mediabunny-LICENSE.txt
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/package.json ${CMAKE_CURRENT_SOURCE_DIR}/web/package-lock.json
    COMMENT "Fetching the recorder's muxer with npm ci"
    VERBATIM)
add_custom_command(
    OUTPUT ${WEB_SITE_DIR}/retrace-record-worker.js
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/record_worker.js
            ${WEB_SITE_DIR}/retrace-record-worker.js
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/record_worker.js
    VERBATIM)
add_custom_target(retrace_recorder_site ALL DEPENDS ${WEB_SITE_DIR}/mediabunny.js
    ${WEB_SITE_DIR}/mediabunny-LICENSE.txt ${WEB_SITE_DIR}/retrace-record-worker.js)

# The Node program: the virtual clock, as the native --headless run.
set(WEB_NODE_LINK_OPTIONS -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
# It writes its CRC list as the native program does: through the safe file.
add_executable(retrace_node host/web/node_main.cpp host/shots/frame_crc_list.cpp
               host/output/safe_file.cpp host/output/interruption.cpp host/output/system_reason.cpp
               host/output/temporary_list.cpp host/output/output_names.cpp)
target_link_libraries(retrace_node PRIVATE retrace_host_core)
target_link_options(retrace_node PRIVATE ${WEB_NODE_LINK_OPTIONS} -sNODERAWFS -sALLOW_MEMORY_GROWTH=1)
set_target_properties(retrace_node PROPERTIES OUTPUT_NAME retrace-node SUFFIX ".js")

# The pure host rules' unit tests, compiled to WebAssembly as well and run in Node: the page
# relies on the same answers. Debian ships GoogleTest's sources for builds like this one.
set(RETRACE_GTEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources")
if(EXISTS ${RETRACE_GTEST_SOURCE_DIR}/CMakeLists.txt)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(${RETRACE_GTEST_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    add_executable(retrace_web_unit_tests tests/page_pacing_test.cpp)
    target_link_libraries(retrace_web_unit_tests PRIVATE retrace_host_core gtest_main)
    target_link_options(retrace_web_unit_tests PRIVATE ${WEB_NODE_LINK_OPTIONS})
    set_target_properties(retrace_web_unit_tests PROPERTIES OUTPUT_NAME retrace-web-unit-tests SUFFIX ".js")
endif()
