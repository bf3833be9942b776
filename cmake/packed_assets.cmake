# The build step that checks the artwork and compiles it into C++ data, for any packer.
set(RETRACE_DATA_DIR ${CMAKE_CURRENT_SOURCE_DIR}/data CACHE PATH "Where the artwork and fonts are read from")
file(GLOB ART_FILES CONFIGURE_DEPENDS ${RETRACE_DATA_DIR}/art/* ${RETRACE_DATA_DIR}/fonts/*)
set(GENERATED_ASSETS ${CMAKE_CURRENT_BINARY_DIR}/generated/assets.cpp)

# PACKER: the program to run; PACKER_TARGET: the target that builds it, if any.
function(retrace_pack_assets packer packer_target)
    add_custom_command(
        OUTPUT ${GENERATED_ASSETS}
        COMMAND ${packer} ${RETRACE_DATA_DIR} ${GENERATED_ASSETS}
        DEPENDS ${packer_target} ${ART_FILES}
        COMMENT "Checking and packing the artwork"
        VERBATIM)
endfunction()
