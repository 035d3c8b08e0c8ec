#pragma once

#include <vector>

namespace Bench {

// Summaries of a sample; each takes its sample by value and sorts its copy.
// An empty sample gives 0.
double Median(std::vector<double> values);
// Nearest rank: the smallest value with at least `fraction` of the sample at or below it.
double Percentile(std::vector<double> values, double fraction);
double Max(const std::vector<double>& values);
double Mean(const std::vector<double>& values);
// Population standard deviation.
double StdDev(const std::vector<double>& values);

}
