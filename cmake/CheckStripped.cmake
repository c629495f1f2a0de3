# Fails unless every given file is stripped: no symbol table and no debug
# sections, as objdump reads them (ELF and PE alike).
#
#   cmake -DOBJDUMP=<objdump> -DFILES=<file;file...> -P cmake/CheckStripped.cmake
foreach(file IN LISTS FILES)
    execute_process(COMMAND "${OBJDUMP}" --syms "${file}"
        OUTPUT_VARIABLE symbols ERROR_VARIABLE problem RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "objdump cannot read ${file}: ${problem}")
    endif()
    execute_process(COMMAND "${OBJDUMP}" --section-headers "${file}" OUTPUT_VARIABLE sections)

    if(NOT symbols MATCHES "SYMBOL TABLE:[\r\n]+no symbols")
        message(SEND_ERROR "${file} carries a symbol table")
    elseif(sections MATCHES "[ \t]\\.(z?debug_[a-z_]*)")
        message(SEND_ERROR "${file} carries debug sections (${CMAKE_MATCH_1}, ...)")
    else()
        message(STATUS "${file}: no symbol table, no debug sections")
    endif()
endforeach()
