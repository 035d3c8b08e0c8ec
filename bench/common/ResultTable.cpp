/*
 * Turns result rows into Markdown table lines, for the console and optionally a file, and supplies
 * the number and verdict helpers used to fill them.
 */
#include "bench/common/ResultTable.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace Bench {

namespace {

    const char* VerdictText(Verdict verdict)
    {
        switch (verdict) {
        case Verdict::Met:
            return "met";
        case Verdict::Missed:
            return "**missed**";
        case Verdict::Info:
            return "—";
        }
        return "";
    }

    std::string Line(const ResultRow& row)
    {
        std::string verdict = VerdictText(row.verdict);
        // A note shares the verdict's cell, after a colon, so the number of columns stays the
        // same.
        if (!row.note.empty())
            verdict += ": " + row.note;
        return "| " + row.item + " | " + row.measure + " | " + row.result + " | " + row.reference + " | " + row.target
            + " | " + verdict + " |";
    }

}

void ResultTable::Publish(const std::string& path) const
{
    // Printed before the file is opened, so the rows are seen even if appending fails.
    for (const ResultRow& row : m_rows)
        std::cout << Line(row) << '\n';
    std::cout.flush();
    if (path.empty())
        return;
    std::ofstream out(path, std::ios::app);
    for (const ResultRow& row : m_rows)
        out << Line(row) << '\n';
    if (!out)
        throw std::runtime_error("cannot append to " + path);
}

std::string Fixed(double value, int decimals)
{
    // snprintf cuts longer text to 63 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The places are chosen before rounding: 1.08 gives "1.08x", 12.34 gives "12.3x" and 9.996 gives
// "10.00x".
std::string Ratio(double value) { return Fixed(value, value < 10 ? 2 : 1) + "x"; }

Verdict MetIf(bool condition) { return condition ? Verdict::Met : Verdict::Missed; }

}
