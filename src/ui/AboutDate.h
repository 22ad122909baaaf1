// The release date as the About box writes it: year, month and day joined by
// commas, month and day without leading zeros (2027-01-05 is 2027,1,5).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace ui {

// isoDate is YYYY-MM-DD.
inline std::u16string AboutDate(std::string_view isoDate) {
    std::u16string date;
    std::size_t begin = 0;
    for (int field = 0; field < 3; ++field) {
        const std::size_t end = std::min(isoDate.find('-', begin), isoDate.size());
        std::string_view digits = isoDate.substr(begin, end - begin);
        if (field > 0) {
            date += u',';
            while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
        }
        date.append(digits.begin(), digits.end());
        begin = end + 1;
    }
    return date;
}

}  // namespace ui
