# nlohmann/json is header-only. A cross build must not put the host's /usr/include on the
# target compiler's path, so it gets a private copy of just those headers.
if(NOT CMAKE_CROSSCOMPILING)
    find_package(nlohmann_json 3 QUIET)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
    find_path(HMR_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include
        NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(staged "${CMAKE_BINARY_DIR}/third_party/include")
    file(COPY "${HMR_NLOHMANN_INCLUDE}/nlohmann" DESTINATION "${staged}")
    add_library(hmr_nlohmann_json INTERFACE)
    target_include_directories(hmr_nlohmann_json SYSTEM INTERFACE "${staged}")
    add_library(nlohmann_json::nlohmann_json ALIAS hmr_nlohmann_json)
endif()

if(HARROWMERE_BUILD_TESTS)
    if(CMAKE_CROSSCOMPILING)
        # Debian's libgtest is built for the host only: build GoogleTest from its source.
        set(HMR_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest source tree")
        set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        add_subdirectory("${HMR_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest"
            EXCLUDE_FROM_ALL SYSTEM)
    else()
        find_package(GTest REQUIRED)
    endif()
    include(GoogleTest)
endif()
