// Writes the suite's frames: make_bench_frames FOLDER COUNT.

#include "bench/common/BenchFrames.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_bench_frames FOLDER COUNT\n";
        return 2;
    }
    try {
        Bench::WriteFrames(argv[1], std::stoi(argv[2]));
    } catch (const std::exception& error) {
        std::cerr << "make_bench_frames: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
