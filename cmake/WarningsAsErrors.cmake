# Our own code builds with warnings as errors. JUCE compiles its modules into
# the same targets (the library, the host test's console app), and those keep
# their warnings as warnings, as do the sources generated into the build folder.
function(tarnwell_warnings_as_errors target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)

    foreach(source IN LISTS sources)
        if(source MATCHES "\\$<")
            continue()
        endif()

        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${folder}" NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE in_project)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE generated)

        if(in_project AND NOT generated)
            set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Werror)
        endif()
    endforeach()
endfunction()
