#pragma once

#include <string>
#include <vector>

namespace Bench {

enum class Verdict { Met, Missed, Info };

// One line of the suite's table: which measure, what it gave, what it was
// compared with, and whether it reached its target.
struct ResultRow {
    std::string item;
    std::string measure;
    std::string result;
    std::string reference;
    std::string target;
    Verdict verdict = Verdict::Info;
    std::string note;
};

// The rows one benchmark program contributes. Printed as Markdown table lines
// (no header: scripts/bench puts one above the rows of every program).
class ResultTable {
public:
    void Add(ResultRow row) { m_rows.push_back(std::move(row)); }
    // Prints the rows and appends them to `path` when it is not empty.
    void Publish(const std::string& path) const;

private:
    std::vector<ResultRow> m_rows;
};

// "12.3" with `decimals` places.
std::string Fixed(double value, int decimals);
// "1.08x"
std::string Ratio(double value);
Verdict MetIf(bool condition);

}
