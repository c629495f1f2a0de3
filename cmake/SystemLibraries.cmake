# Debian builds JUCE without its bundled codecs: the image decoders and zlib
# come from the system. The audio codecs are switched off (nothing reads audio files).
add_library(tarnwell_system_libraries INTERFACE)
target_compile_definitions(tarnwell_system_libraries INTERFACE
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_INCLUDE_ZLIB_CODE=0)

if(WIN32)
    # Static libpng and libjpeg cross-built by scripts/build-windows-deps.sh,
    # and MinGW's static zlib.
    find_package(ZLIB REQUIRED)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    target_link_libraries(tarnwell_system_libraries INTERFACE PNG::PNG JPEG::JPEG ZLIB::ZLIB)

    # MinGW's linker crawls through JUCE's unoptimised debug objects; this
    # comes after JUCE's own -O0 and so wins.
    target_compile_options(juce_recommended_config_flags INTERFACE $<$<CONFIG:Debug>:-Og>)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(TW_PNG REQUIRED IMPORTED_TARGET libpng)
    pkg_check_modules(TW_JPEG REQUIRED IMPORTED_TARGET libjpeg)
    pkg_check_modules(TW_ZLIB REQUIRED IMPORTED_TARGET zlib)
    target_link_libraries(tarnwell_system_libraries INTERFACE
        PkgConfig::TW_PNG PkgConfig::TW_JPEG PkgConfig::TW_ZLIB)
endif()
