/*
 * Reduces a sample of measurements to single figures; the order-based ones sort their own copy,
 * leaving the caller's order alone.
 */
#include "bench/common/Stats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Bench {

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // An even count averages the middle two: 1, 2, 4, 8 gives 3.
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Ranks count from 1: 0.5 of five values gives 2.5, so the third. The clamp takes a fraction
    // of 0 to the smallest value.
    const auto rank = std::size_t(std::ceil(fraction * double(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

double Max(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double Mean(const std::vector<double>& values)
{
    if (values.empty())
        return 0;
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double StdDev(const std::vector<double>& values)
{
    if (values.empty())
        return 0;
    const double mean = Mean(values);
    double squares = 0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    // For 2 and 4 the mean is 3 and the squares add up to 2, giving 1.
    return std::sqrt(squares / double(values.size()));
}

}
