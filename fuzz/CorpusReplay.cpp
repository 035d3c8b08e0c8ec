#include "fuzz/FuzzTarget.h"

#include "tests/support/ReadAll.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// The files named, and every file of the folders named, in a stable order.
// Exits when one is missing: a corpus gone must not pass as a clean run.
std::vector<std::filesystem::path> Inputs(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path given(argv[i]);
        if (!std::filesystem::exists(given)) {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            std::exit(1);
        }
        if (!std::filesystem::is_directory(given)) {
            inputs.push_back(given);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(given))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

}

// Feeds each input to the target once, naming it first so that a fault points
// at its file. Fails when there is nothing to feed.
int main(int argc, char** argv)
{
    const auto inputs = Inputs(argc, argv);
    for (const auto& input : inputs) {
        std::printf("%s\n", input.c_str());
        std::fflush(stdout);
        const auto bytes = Testing::ReadAll(input);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
