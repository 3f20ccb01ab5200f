// SPDX-License-Identifier: MIT
#include "model/KeyCatalog.h"

#include "model/AsciiText.h"
#include "model/Hashing.h"

#include <array>

namespace lorvo {
namespace {

using Key = KeyCatalog::Key;
using Group = KeyCatalog::Group;

// Serves lookups over one constant table of keys by name, by code and by group, and builds key
// titles and per-code event flags from it. Three small indexes are computed from the first 82
// entries at compile time: hashed names, codes, and the run of each group. The lookups go through
// these indexes and return pointers or spans into the table itself, so nothing is copied and there
// is no set-up call to make first. The modifier keys lie behind that main part and are reached by
// allKeys() and anyKey(). Static assertions stop the build when an edit to the table breaks an
// assumption of the indexes.
constexpr std::size_t mainCount = 82;

// Position matters here: the first mainCount entries form the main table, and each group in it
// must stay in one unbroken run. A new main key goes inside its group's run, with both the array
// size and mainCount raised by one. Its code must be below codeLimit, since makeCodeSlots() uses
// the code as an array index.
constexpr std::array<Key, 92> table{{
    {0, "a", "A", Group::letters},
    {11, "b", "B", Group::letters},
    {8, "c", "C", Group::letters},
    {2, "d", "D", Group::letters},
    {14, "e", "E", Group::letters},
    {3, "f", "F", Group::letters},
    {5, "g", "G", Group::letters},
    {4, "h", "H", Group::letters},
    {34, "i", "I", Group::letters},
    {38, "j", "J", Group::letters},
    {40, "k", "K", Group::letters},
    {37, "l", "L", Group::letters},
    {46, "m", "M", Group::letters},
    {45, "n", "N", Group::letters},
    {31, "o", "O", Group::letters},
    {35, "p", "P", Group::letters},
    {12, "q", "Q", Group::letters},
    {15, "r", "R", Group::letters},
    {1, "s", "S", Group::letters},
    {17, "t", "T", Group::letters},
    {32, "u", "U", Group::letters},
    {9, "v", "V", Group::letters},
    {13, "w", "W", Group::letters},
    {7, "x", "X", Group::letters},
    {16, "y", "Y", Group::letters},
    {6, "z", "Z", Group::letters},
    {29, "0", "0", Group::numbers},
    {18, "1", "1", Group::numbers},
    {19, "2", "2", Group::numbers},
    {20, "3", "3", Group::numbers},
    {21, "4", "4", Group::numbers},
    {23, "5", "5", Group::numbers},
    {22, "6", "6", Group::numbers},
    {26, "7", "7", Group::numbers},
    {28, "8", "8", Group::numbers},
    {25, "9", "9", Group::numbers},
    {123, "leftArrow", "←", Group::navigation},
    {124, "rightArrow", "→", Group::navigation},
    {125, "downArrow", "↓", Group::navigation},
    {126, "upArrow", "↑", Group::navigation},
    {115, "home", "↖", Group::navigation},
    {119, "end", "↘", Group::navigation},
    {116, "pageUp", "⇞", Group::navigation},
    {121, "pageDown", "⇟", Group::navigation},
    {53, "escape", "⎋", Group::editing},
    {51, "delete", "⌫", Group::editing},
    {117, "forwardDelete", "⌦", Group::editing},
    {36, "return", "↩", Group::editing},
    {76, "enter", "⌤", Group::editing},
    {48, "tab", "⇥", Group::editing},
    {49, "space", "␣", Group::editing},
    {122, "f1", "F1", Group::function},
    {120, "f2", "F2", Group::function},
    {99, "f3", "F3", Group::function},
    {118, "f4", "F4", Group::function},
    {96, "f5", "F5", Group::function},
    {97, "f6", "F6", Group::function},
    {98, "f7", "F7", Group::function},
    {100, "f8", "F8", Group::function},
    {101, "f9", "F9", Group::function},
    {109, "f10", "F10", Group::function},
    {103, "f11", "F11", Group::function},
    {111, "f12", "F12", Group::function},
    {64, "f17", "F17", Group::function},
    {79, "f18", "F18", Group::function},
    {80, "f19", "F19", Group::function},
    {27, "minus", "-", Group::punctuation},
    {24, "equal", "=", Group::punctuation},
    {33, "leftBracket", "[", Group::punctuation},
    {30, "rightBracket", "]", Group::punctuation},
    {41, "semicolon", ";", Group::punctuation},
    {39, "quote", "'", Group::punctuation},
    {43, "comma", ",", Group::punctuation},
    {47, "period", ".", Group::punctuation},
    {44, "slash", "/", Group::punctuation},
    {42, "backslash", "\\", Group::punctuation},
    {50, "grave", "`", Group::punctuation},
    {10, "isoSection", "§", Group::international},
    {93, "jisYen", "¥", Group::international},
    {94, "jisUnderscore", "_", Group::international},
    {102, "jisEisu", "英数", Group::international},
    {104, "jisKana", "かな", Group::international},
    // The modifier and trigger keys, in the order of TriggerKey::modifierKeys().
    {57, "capsLock", "⇪", Group::modifiers},
    {63, "function", "fn", Group::modifiers},
    {55, "leftCommand", "⌘L", Group::modifiers},
    {58, "leftOption", "⌥L", Group::modifiers},
    {59, "leftControl", "⌃L", Group::modifiers},
    {56, "leftShift", "⇧L", Group::modifiers},
    {54, "rightCommand", "⌘R", Group::modifiers},
    {61, "rightOption", "⌥R", Group::modifiers},
    {62, "rightControl", "⌃R", Group::modifiers},
    {60, "rightShift", "⇧R", Group::modifiers},
}};

// FNV-1a over the lower-cased text, so a name in any letter case hashes alike.
constexpr std::uint32_t foldedHash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        // The cast keeps a byte above 127 from being sign-extended, which would flip the upper
        // bits of the hash on platforms where char is signed.
        hash ^= static_cast<unsigned char>(ascii::lower(c));
        // Unsigned multiplication wraps around, so overflow is well defined and also allowed in a
        // constant expression.
        hash *= 16777619u;
    }
    return hash;
}

// The names of the 82 keys in an open-addressing table built at compile time;
// a slot holds the entry's index plus one, 0 when empty.
constexpr std::size_t slotCount = 256;

// With 82 names in 256 slots there are always free slots, so the probing here and in lookUp()
// ends. An index plus one is at most 82 and fits the 8-bit slot.
constexpr std::array<std::uint8_t, slotCount> makeNameSlots() {
    std::array<std::uint8_t, slotCount> slots{};
    for (std::size_t i = 0; i < mainCount; ++i) {
        // A taken slot sends the name on to the next one, wrapping from 255 to 0. lookUp() has to
        // walk the same path, so both must change together.
        std::size_t slot = foldedHash(table[i].name) % slotCount;
        while (slots[slot] != 0) slot = (slot + 1) % slotCount;
        slots[slot] = static_cast<std::uint8_t>(i + 1);
    }
    return slots;
}
constexpr auto nameSlots = makeNameSlots();

// Longest name in the main table, 13 characters ("forwardDelete", "jisUnderscore"). It lets
// lookUp() turn away longer text before hashing it.
constexpr std::size_t maximumNameLength = [] {
    std::size_t length = 0;
    for (std::size_t i = 0; i < mainCount; ++i) length = std::max(length, table[i].name.size());
    return length;
}();

// The 82 keys by code (the earlier entry wins, should two share a code).
constexpr std::size_t codeLimit = 128;
constexpr std::array<std::uint8_t, codeLimit> makeCodeSlots() {
    std::array<std::uint8_t, codeLimit> slots{};
    for (std::size_t i = 0; i < mainCount; ++i) {
        // Zero means free, so the first entry with a code keeps the slot and a later one leaves it
        // alone.
        if (slots[table[i].code] == 0) slots[table[i].code] = static_cast<std::uint8_t>(i + 1);
    }
    return slots;
}
constexpr auto codeSlots = makeCodeSlots();

// Different names can share a slot, so the hash only picks where to start and the text comparison
// decides. An empty slot ends the search: names are never removed, so a stored name cannot lie
// beyond a gap in its own probe path.
constexpr const Key* lookUp(std::string_view name) {
    if (name.empty() || name.size() > maximumNameLength) return nullptr;
    for (std::size_t slot = foldedHash(name) % slotCount; nameSlots[slot] != 0; slot = (slot + 1) % slotCount) {
        const Key& key = table[nameSlots[slot] - 1];
        if (ascii::equalIgnoringCase(key.name, name)) return &key;
    }
    return nullptr;
}

// Constant-expression form of code(), which lets the assertions below check the table by name.
constexpr std::optional<std::uint16_t> codeOf(std::string_view name) {
    const Key* key = lookUp(name);
    return key ? std::optional<std::uint16_t>(key->code) : std::nullopt;
}

// No two keys of the main table share a name in any letter case, so the index
// finds the only one.
constexpr bool mainNamesAreDistinct() {
    for (std::size_t i = 0; i < mainCount; ++i) {
        // Two names that differ only in case start at the same slot, and the earlier entry was
        // placed first. Looking up the later one would therefore return the earlier entry's
        // address and fail this test.
        if (lookUp(table[i].name) != &table[i]) return false;
    }
    return true;
}
static_assert(mainNamesAreDistinct());

// Ties the code constants of the header to the table entries they stand for, so neither can change
// alone.
static_assert(codeOf("forwardDelete") == KeyCatalog::forwardDeleteCode);
static_assert(codeOf("f18") == KeyCatalog::f18Code);
static_assert(codeOf("LEFTARROW") == 123);
// The modifier keys must stay out of the name index, and the entry right after the main part must
// be Caps Lock. Together with the next line this catches a mainCount that no longer matches the
// table.
static_assert(!codeOf("capsLock"));
static_assert(table[mainCount].code == KeyCatalog::capsLockCode);

// Where each group's run starts in the main table and how long it is.
struct Run {
    std::size_t first = 0;
    std::size_t count = 0;
};
constexpr std::array<Run, 8> makeGroupRuns() {
    std::array<Run, 8> runs{};
    // Runs backwards so that the last write to first is the group's lowest index. The test happens
    // before the decrement, which ends the loop at 0 without an unsigned wrap-around doing harm.
    // Navigation, for instance, ends with first 36 and count 8.
    for (std::size_t i = mainCount; i-- > 0;) {
        Run& run = runs[static_cast<std::size_t>(table[i].group)];
        run.first = i;
        ++run.count;
    }
    return runs;
}
constexpr auto groupRuns = makeGroupRuns();

// The groups of the main table are contiguous runs, so that a group's keys are a span of it.
constexpr bool groupsAreContiguous() {
    for (std::size_t i = 0; i < mainCount; ++i) {
        const Run& run = groupRuns[static_cast<std::size_t>(table[i].group)];
        // If a group were split, first plus count would fall short of its last entry, and that
        // entry would fail the upper bound.
        if (i < run.first || i >= run.first + run.count) return false;
    }
    return true;
}
static_assert(groupsAreContiguous());
// Modifier entries lie beyond mainCount, so their run keeps its zero count and
// keys(Group::modifiers) gives an empty span.
static_assert(groupRuns[static_cast<std::size_t>(Group::modifiers)].count == 0);

} // namespace

std::span<const Key> KeyCatalog::keys() { return std::span<const Key>(table.data(), mainCount); }

std::span<const Key> KeyCatalog::allKeys() { return table; }

std::span<const Key> KeyCatalog::keys(Group group) {
    const Run& run = groupRuns[static_cast<std::size_t>(group)];
    // The span views static storage, so callers may keep it for as long as the program runs.
    return std::span<const Key>(table.data() + run.first, run.count);
}

const Key* KeyCatalog::key(std::string_view name) { return lookUp(name); }

std::optional<std::uint16_t> KeyCatalog::code(std::string_view name) { return codeOf(name); }

const Key* KeyCatalog::anyKey(std::string_view name) {
    // The main table comes first and its names are distinct, so a key found
    // through its index is the first match; only the ten modifier keys after
    // it are compared one by one.
    if (const Key* key = lookUp(name)) return key;
    // Reached when the name index has no match. "capsLock" is found in the first step, at index
    // 82.
    for (std::size_t i = mainCount; i < table.size(); ++i) {
        if (ascii::equalIgnoringCase(table[i].name, name)) return &table[i];
    }
    return nullptr;
}

const Key* KeyCatalog::keyByCode(std::uint16_t code) {
    // The range test has to come first because the code is used as an index right after it. Codes
    // 128 and above can come from a caller but never from the main table.
    if (code >= codeLimit || codeSlots[code] == 0) return nullptr;
    // Undoes the plus one of the slot: code 117 holds 47 and leads to table[46], "forwardDelete".
    return &table[codeSlots[code] - 1];
}

// Code 123 gives "←". Modifier codes are not in the code index, so 57 gives "Key 57" and not the
// Caps Lock symbol.
std::string KeyCatalog::label(std::uint16_t forCode) {
    if (const Key* key = keyByCode(forCode)) return std::string(key->label);
    return "Key " + std::to_string(forCode);
}

// constinit guarantees that the array is filled at compile time, so implicitFlags() can be called
// even while other static objects are being initialised.
constinit const std::array<std::uint64_t, 128> KeyCatalog::implicitFlagsByCode = [] {
    // Function keys SecondaryFn, navigation keys that and NumericPad, forward
    // delete SecondaryFn, the keypad's enter NumericPad.
    std::array<std::uint64_t, 128> flags{};
    for (std::size_t i = 0; i < mainCount; ++i) {
        const Key& key = table[i];
        EventFlags implicit;
        if (key.group == Group::function) implicit = EventFlags::secondaryFn;
        if (key.group == Group::navigation) implicit = EventFlags::secondaryFn | EventFlags::numericPad;
        // These assignments replace the value and do not add to it, so the later, more specific
        // tests win over the group tests.
        if (key.code == forwardDeleteCode) implicit = EventFlags::secondaryFn;
        if (key.name == "enter") implicit = EventFlags::numericPad;
        // Writes only for the entry that keyByCode() would return, so a second entry sharing a
        // code could not overwrite the flags of the first. Codes outside the main table keep 0.
        if (key.code < flags.size() && codeSlots[key.code] == i + 1) flags[key.code] = implicit.rawValue;
    }
    return flags;
}();

std::string KeyCatalog::Key::title() const {
    // Words split where a lower-case letter meets an upper-case one, each capitalised.
    std::string words;
    bool startOfWord = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // The test on i protects the access to name[i - 1]. A digit does not start a word, so
        // "f12" stays whole and becomes "F12".
        if (i > 0 && ascii::isUpper(c) && ascii::isLower(name[i - 1])) {
            words += ' ';
            startOfWord = true;
        }
        if (c == ' ') {
            words += c;
            startOfWord = true;
            continue;
        }
        if (startOfWord) {
            words += ascii::upper(c);
            startOfWord = false;
        } else {
            words += ascii::lower(c);
        }
    }
    // The modifier keys go by this desktop's names ("Left Super", not "Left Command").
    static constexpr std::pair<std::string_view, std::string_view> hostWords[] = {
        {"Command", "Super"}, {"Option", "Alt"}, {"Control", "Ctrl"}};
    for (const auto& [word, hostWord] : hostWords) {
        // The leading space restricts the match to a whole last word after another word. "Left
        // Command" has 12 characters and the word 7, so the replacement starts at 5 and gives
        // "Left Super".
        if (words.ends_with(" " + std::string(word))) words.replace(words.size() - word.size(), word.size(), hostWord);
    }
    if (words == label) return words;
    return words + "  " + std::string(label);
}

} // namespace lorvo

// Mixes the four fields that the defaulted operator== compares. A field that equality ignores must
// not be added here, or equal keys could get different hashes.
std::size_t std::hash<lorvo::KeyCatalog::Key>::operator()(const lorvo::KeyCatalog::Key& key) const noexcept {
    std::size_t seed = 0;
    lorvo::hashCombine(seed, key.code);
    lorvo::hashCombine(seed, key.name);
    lorvo::hashCombine(seed, key.label);
    lorvo::hashCombine(seed, lorvo::rawValue(key.group));
    return seed;
}
