/*
 * Scans arguments in order: "--engine" sets engineView, and the first other argument stops the
 * scan with an error naming it, followed by the usage line.
 */
#include "ui/ProgramOptions.h"

namespace tunovex {

ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    for (const std::string& argument : arguments) {
        if (argument == "--engine") {
            options.engineView = true;
        } else {
            options.error = "tunovex: unknown option '" + argument + "'\n" + kProgramUsage;
            break;
        }
    }
    return options;
}

}  // namespace tunovex
