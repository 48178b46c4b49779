# One INTERFACE target carries the language level, warnings, Windows defines and the include
# folder for every target of the project. Headers are included by their layer path
# ("core/version_detector.h"); what a target may use is decided by what it links.
add_library(hmr_options INTERFACE)
target_include_directories(hmr_options INTERFACE "${CMAKE_CURRENT_LIST_DIR}/../src")
target_compile_features(hmr_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
if(MSVC)
    target_compile_options(hmr_options INTERFACE /W4 /utf-8 /Zc:__cplusplus
        $<$<BOOL:${HARROWMERE_WERROR}>:/WX>)
else()
    # GCC 12 reports a false -Wrestrict inside libstdc++'s string concatenation at -O2/-O3.
    target_compile_options(hmr_options INTERFACE -Wall -Wextra -Wpedantic
        $<$<BOOL:${HARROWMERE_WERROR}>:-Werror>
        $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
endif()
target_compile_definitions(hmr_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
    $<$<BOOL:${WIN32}>:NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE>)

if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # One self-contained .exe: no MinGW runtime DLLs beside it.
    # Release executables are shipped: strip their symbols.
    target_link_options(hmr_options INTERFACE -static -static-libgcc -static-libstdc++
        $<$<CONFIG:Release>:-s>)
endif()

set(HARROWMERE_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
if(HARROWMERE_SANITIZE)
    target_compile_options(hmr_options INTERFACE -fsanitize=${HARROWMERE_SANITIZE}
        -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(hmr_options INTERFACE -fsanitize=${HARROWMERE_SANITIZE})
endif()
