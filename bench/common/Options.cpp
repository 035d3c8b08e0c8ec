/*
 * Splits the command line into the suite's own flags and the rest, from which a program can later
 * draw its own named values.
 */
#include "bench/common/Options.h"

#include <stdexcept>

namespace Bench {

Options Options::Parse(int argc, char** argv)
{
    Options options;
    bool runsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick") {
            options.quick = true;
        } else if (arg.starts_with("--runs=")) {
            options.runs = std::stoi(arg.substr(7));
            runsGiven = true;
            if (options.runs < 1)
                throw std::invalid_argument("--runs must be at least 1");
        } else if (arg.starts_with("--table=")) {
            options.table = arg.substr(8);
        } else {
            options.rest.push_back(arg);
        }
    }
    // Decided after the loop, so --quick and --runs= work in either order and a given count wins.
    if (options.quick && !runsGiven)
        options.runs = 1;
    return options;
}

std::string Options::Flag(const std::string& name, const std::string& fallback) const
{
    // The first match wins; the 3 counts the two dashes and the equals sign.
    for (const std::string& arg : rest)
        if (arg.starts_with("--" + name + "="))
            return arg.substr(name.size() + 3);
    if (fallback.empty())
        throw std::invalid_argument("--" + name + "= is needed");
    return fallback;
}

}
