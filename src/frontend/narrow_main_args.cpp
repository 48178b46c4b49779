// utf8_arguments() for a main(int, char**): kept apart from the rest of utf8_args.cpp so that
// a program that starts from wmain() does not link shell32.
#include "frontend/utf8_args.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first: shellapi.h depends on it.
#include <shellapi.h>

#include "text/wide_text.h"
#endif

namespace hmr {

#ifdef _WIN32

std::vector<std::string> utf8_arguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return {};
    }
    std::vector<std::string> args = utf8_arguments(count, wide);
    LocalFree(wide);
    return args;
}

#else

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

#endif

}  // namespace hmr
