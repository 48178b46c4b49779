#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/system_queries.h"
#include "platform/utf8_args.h"

int main(int argc, char** argv) {
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        hmr::run_cli(hmr::utf8_arguments(argc, argv), out, err, hmr::native_system_queries());
    hmr::write_console(stdout, out.str());
    hmr::write_console(stderr, err.str());
    return status;
}
