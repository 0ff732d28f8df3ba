# Finds the 8-bit PCRE2 library, which has no CMake package, for the regular-expression search:
# sets PCRE2_INCLUDE_DIR and PCRE2_LIBRARY or stops the configuration.
find_path(PCRE2_INCLUDE_DIR pcre2.h)
find_library(PCRE2_LIBRARY pcre2-8)
if(NOT PCRE2_INCLUDE_DIR OR NOT PCRE2_LIBRARY)
    message(FATAL_ERROR "PCRE2 (8-bit) not found: install libpcre2-dev (Fedora pcre2-devel, Arch pcre2)")
endif()
