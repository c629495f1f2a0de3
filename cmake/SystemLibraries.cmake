# Debian builds JUCE without its bundled codecs: the image decoders and zlib
# come from the system. The audio codecs are switched off (nothing reads audio files).
find_package(PkgConfig REQUIRED)
pkg_check_modules(TW_PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(TW_JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(TW_ZLIB REQUIRED IMPORTED_TARGET zlib)

add_library(tarnwell_system_libraries INTERFACE)
target_compile_definitions(tarnwell_system_libraries INTERFACE
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_INCLUDE_ZLIB_CODE=0)
target_link_libraries(tarnwell_system_libraries INTERFACE
    PkgConfig::TW_PNG PkgConfig::TW_JPEG PkgConfig::TW_ZLIB)
