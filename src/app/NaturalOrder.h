// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

struct UCollator;

namespace lorvo {

// The order a file manager shows names in, in the current locale: letter case
// does not count, accents count only after the letters, and runs of digits
// compare by their value ("App 2" before "app 10"). Not for sharing between
// threads: each sort makes its own.
class NaturalOrder {
public:
    // `locale` is an ICU locale name; empty for the process's current locale.
    explicit NaturalOrder(const char* locale = "");
    ~NaturalOrder();
    NaturalOrder(const NaturalOrder&) = delete;
    NaturalOrder& operator=(const NaturalOrder&) = delete;

    // Negative, zero or positive as `a` sorts before, with or after `b`.
    int compare(std::string_view a, std::string_view b) const;
    bool operator()(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

private:
    UCollator* collator_ = nullptr;
};

// Sorts `items` by the name `name(item)` gives, stably: equal names keep their order.
template <class T, class Name> void sortByNaturalName(std::vector<T>& items, Name name) {
    const NaturalOrder order;
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return order.compare(name(a), name(b)) < 0; });
}

} // namespace lorvo
