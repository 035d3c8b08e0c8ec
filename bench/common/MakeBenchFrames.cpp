// Writes the suite's frames into the effect folder beside a player in DIR:
// make_bench_frames DIR COUNT.

#include "bench/common/BenchFrames.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_bench_frames DIR COUNT\n";
        return 2;
    }
    try {
        Bench::WriteEffect(argv[1], std::stoi(argv[2]));
    } catch (const std::exception& error) {
        std::cerr << "make_bench_frames: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
