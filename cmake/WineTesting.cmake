# Windows test programs run under Wine, in a prefix of this build tree (never the user's own).
set(HMR_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
set(HMR_WINE_RUN "${CMAKE_SOURCE_DIR}/tests/wine/wine-run.sh")
set(CMAKE_CROSSCOMPILING_EMULATOR "${HMR_WINE_RUN};${HMR_WINEPREFIX}")

# One persistent wineserver for the whole suite: without it every test waits seconds for the
# server that holds its output pipes.
add_test(NAME wine_setup COMMAND "${HMR_WINE_RUN}" "${HMR_WINEPREFIX}" --start-server)
add_test(NAME wine_cleanup COMMAND "${HMR_WINE_RUN}" "${HMR_WINEPREFIX}" --stop-server)
set_tests_properties(wine_setup PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine_cleanup PROPERTIES FIXTURES_CLEANUP wine)

# add_wine_test(NAME <name> COMMAND <program> [args...]) — runs under the shared server.
function(hmr_add_wine_test name)
    add_test(NAME ${name} COMMAND ${ARGN})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine_registry)
endfunction()
