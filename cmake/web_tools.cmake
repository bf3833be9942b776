# What the WebAssembly build takes from the machine that builds it: the asset packer and CLI11.
include(ExternalProject)

# The packer is a build tool: it runs here, so it is built with the host's compiler.
set(RETRACE_PACK_ASSETS "" CACHE FILEPATH "A native pack_assets to use instead of building one")
if(RETRACE_PACK_ASSETS)
    set(RETRACE_PACKER ${RETRACE_PACK_ASSETS})
    set(RETRACE_PACKER_TARGET "")
else()
    ExternalProject_Add(host_pack_assets
        SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tools/pack_assets
        BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/host-tools
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/host-tools/pack_assets)
    set(RETRACE_PACKER ${CMAKE_CURRENT_BINARY_DIR}/host-tools/pack_assets)
    set(RETRACE_PACKER_TARGET host_pack_assets)
endif()

# The icon maker draws the page's favicon; it runs here too.
ExternalProject_Add(host_make_icons
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_icons
    BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/host-icons
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/host-icons/make_icons)
set(RETRACE_ICON_MAKER ${CMAKE_CURRENT_BINARY_DIR}/host-icons/make_icons)

# CLI11 is headers only, but it sits among the host's own system headers; the build sees it
# alone through a folder of its own.
find_path(RETRACE_HOST_CLI11_DIR CLI/CLI.hpp PATHS /usr/local/include /usr/include
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/cli11)
file(CREATE_LINK ${RETRACE_HOST_CLI11_DIR}/CLI ${CMAKE_CURRENT_BINARY_DIR}/cli11/CLI SYMBOLIC)
set(CLI11_INCLUDE_DIR ${CMAKE_CURRENT_BINARY_DIR}/cli11)
