/*
 * Produces the pane list's texts and compares its column texts for sorting. Columns 3 and 4
 * compare by the number at the start of the text, column 5 compares by date, and every other
 * column compares the LowerName forms. SelectionSummaryText picks bytes, Kbyte or Mbyte by fixed
 * thresholds, and TitleForFileName blanks characters that cannot stand in a file name.
 */
#include "ui/PaneText.h"

#include <cstdio>
#include <ctime>

#include "core/TextCase.h"

namespace tunovex {
namespace {

constexpr int kFormatColumn = 3;
constexpr int kSizeColumn = 4;
constexpr int kDateColumn = 5;

// All five fields must parse. They are stored as written, month included, because they serve only
// as a sort key.
bool ParseDate(std::string_view text, std::tm& time) {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%d-%d-%d %d:%d", &year, &month, &day, &hour, &minute) != 5) {
        return false;
    }
    time = {};
    time.tm_year = year;
    time.tm_mon = month;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    return true;
}

int CompareDates(std::string_view a, std::string_view b) {
    std::tm left{};
    std::tm right{};
    // If either text is not a date, the two compare as equal.
    if (!ParseDate(a, left) || !ParseDate(b, right)) {
        return 0;
    }
    const auto key = [](const std::tm& t) {
        // Each multiplier exceeds its field's range (13 months, 32 days, 24 hours, 60 minutes), so
        // an earlier field always outweighs the later ones.
        return ((((static_cast<int64_t>(t.tm_year) * 13 + t.tm_mon) * 32 + t.tm_mday) * 24 +
                 t.tm_hour) *
                60) +
               t.tm_min;
    };
    return key(left) < key(right) ? -1 : 1;
}

}  // namespace

std::string SelectionSummaryText(int count, int64_t totalBytes) {
    char text[96];
    // Above 1,000,000 bytes the size is shown in 1048576-byte units: 2,097,152 shows as 2.00
    // Mbyte. Up to 1000 the plain count is shown, and in between 1024-byte units are used: 1500
    // shows as 1.46 Kbyte.
    if (totalBytes >= 1000001) {
        std::snprintf(text, sizeof text, " %d file select,  %0.2f Mbyte", count,
                      static_cast<double>(totalBytes) / 1048576.0);
    } else if (totalBytes <= 1000) {
        std::snprintf(text, sizeof text, " %d file select,  %d byte", count,
                      static_cast<int>(totalBytes));
    } else {
        std::snprintf(text, sizeof text, " %d file select,  %0.2f Kbyte", count,
                      static_cast<double>(totalBytes) / 1024.0);
    }
    return text;
}

// Leading spaces and one sign are skipped, then digits are read up to the first non-digit: " 128
// kbps" gives 128, and "abc" gives 0.
int64_t LeadingNumber(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        // Stopping here guarantees that value * 10 + 9 still fits in int64_t; any later digits are
        // dropped.
        if (value > (INT64_MAX - 9) / 10) {
            break;
        }
        value = value * 10 + (text[pos] - '0');
    }
    return negative ? -value : value;
}

int CompareColumnTexts(int column, std::string_view a, std::string_view b) {
    if (column == kFormatColumn || column == kSizeColumn) {
        const int64_t left = LeadingNumber(a);
        const int64_t right = LeadingNumber(b);
        return left < right ? -1 : (left > right ? 1 : 0);
    }
    if (column == kDateColumn) {
        return CompareDates(a, b);
    }
    const std::string left = LowerName(a);
    const std::string right = LowerName(b);
    // The result is reduced to -1, 0 or 1, like the other columns' results.
    return left.compare(right) < 0 ? -1 : (left == right ? 0 : 1);
}

std::string TitleForFileName(std::string_view title) {
    std::string name(title);
    for (char& c : name) {
        // A title such as "AC/DC: Live?" becomes "AC DC  Live ", which can serve as a single path
        // component.
        if (c == '/' || c == ':' || c == '?' || c == '\\') {
            c = ' ';
        }
    }
    return name;
}

}  // namespace tunovex
