# Debian's hardening flags from dpkg-buildflags, for the build that is packaged: fortified
# calls, a stack protector, relocations read-only and bound at start, a position-independent
# program.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
include(CheckPIESupported)
check_pie_supported()

function(retrace_build_flags kind out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type still chooses optimisation and debug information; no path is remapped.
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g|ffile-prefix-map=.*)$")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

retrace_build_flags(CPPFLAGS preprocessor_flags)
retrace_build_flags(CXXFLAGS compiler_flags)
retrace_build_flags(LDFLAGS linker_flags)
add_compile_options(${preprocessor_flags} ${compiler_flags})
add_link_options(${linker_flags})
message(STATUS "Hardening: ${preprocessor_flags} ${compiler_flags} ${linker_flags}")
