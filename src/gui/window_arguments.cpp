#include "window_arguments.h"

#include <string>
#include <vector>

namespace hmr {

RegistryOption window_registry_option(const QStringList& arguments) {
    std::vector<std::string> utf8;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        utf8.push_back(arguments.at(i).toStdString());
    }
    return RegistryOption::find_in(utf8);
}

}  // namespace hmr
