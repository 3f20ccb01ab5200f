// SPDX-License-Identifier: MIT
#include "platform/hid/EmulatedHIDUtil.h"

#include <algorithm>
#include <cstdio>

namespace lorvo {
namespace {

// Answers the property tool's get and set commands from memory and prints values in the text
// property-list form. `run` picks `get` or `set` by the arguments; both hold the mutex throughout,
// as do the fault setters, so a fault can be changed while another thread runs the tool. The user
// key mapping is read from and written to the shared mapping object, and other properties stay in
// a map of this object. Configured faults are looked at before the normal answer is made.
constexpr int usageStatus = 1;

bool isBareCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_$+/:.-").find(c) != std::string_view::npos;
}

// Text made only of bare characters is printed as it is. Empty text needs the quotes, since it
// would otherwise vanish from the output; bytes without an escape of their own, such as those of
// UTF-8 letters, are copied unchanged.
std::string describeText(const std::string& text) {
    if (!text.empty() && std::all_of(text.begin(), text.end(), isBareCharacter)) return text;
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

// Appends to `out` and leaves the first line unindented, because the caller has already written
// the indent or the "key = " before it. `depth` is the level of the closing bracket, and members
// sit four spaces deeper: the list [1,2] at depth 0 gives "(", "    1,", "    2" and ")" on four
// lines.
void describeValue(const Json& value, int depth, std::string& out) {
    const std::string indent(static_cast<std::size_t>(depth + 1) * 4, ' ');
    const std::string closing(static_cast<std::size_t>(depth) * 4, ' ');
    switch (value.type()) {
    case Json::value_t::array: {
        out += "(\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += indent;
            describeValue(value[i], depth + 1, out);
            // Commas only separate list elements, whereas each object member below ends in a
            // semicolon, the last one too.
            out += i + 1 < value.size() ? ",\n" : "\n";
        }
        out += closing + ")";
        break;
    }
    case Json::value_t::object:
        out += "{\n";
        for (const auto& [key, member] : value.items()) {
            out += indent + describeText(key) + " = ";
            describeValue(member, depth + 1, out);
            out += ";\n";
        }
        out += closing + "}";
        break;
    case Json::value_t::string: out += describeText(value.get<std::string>()); break;
    case Json::value_t::boolean: out += value.get<bool>() ? "1" : "0"; break;
    case Json::value_t::null: out += "<null>"; break;
    default: out += JsonText::encodeCompact(value); break; // numbers
    }
}

// An empty list passes, so a set can clear the mapping with [].
bool isListOfObjects(const Json& value) {
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& e) { return e.is_object(); });
}

} // namespace

EmulatedHIDUtil::EmulatedHIDUtil(std::shared_ptr<HIDUserKeyMapping> mapping) : mapping_(std::move(mapping)) {}

void EmulatedHIDUtil::setGetExitStatus(int status) {
    std::lock_guard lock(mutex_);
    getExitStatus_ = status;
}

void EmulatedHIDUtil::setSetExitStatus(int status) {
    std::lock_guard lock(mutex_);
    setExitStatus_ = status;
}

void EmulatedHIDUtil::setIgnoresWrites(bool ignores) {
    std::lock_guard lock(mutex_);
    ignoresWrites_ = ignores;
}

void EmulatedHIDUtil::setOutput(std::optional<std::string> output) {
    std::lock_guard lock(mutex_);
    output_ = std::move(output);
}

void EmulatedHIDUtil::setTable(std::vector<TableService> services) {
    std::lock_guard lock(mutex_);
    table_ = std::move(services);
}

std::string EmulatedHIDUtil::describe(const Json& value) {
    std::string out;
    describeValue(value, 0, out);
    return out;
}

ToolResult EmulatedHIDUtil::run(std::span<const std::string> arguments) {
    if (arguments.size() == 3 && arguments[0] == "property") {
        if (arguments[1] == "--get") return get(arguments[2]);
        if (arguments[1] == "--set") return set(arguments[2]);
    }
    return ToolResult{usageStatus, ""};
}

// The caller must hold `mutex_`; locking it again here would deadlock, as it is not recursive. A
// property set to JSON null counts as set and prints "<null>", not "(null)".
std::string EmulatedHIDUtil::valueText(const std::string& key) const {
    std::optional<Json> value;
    if (key == userKeyMappingKey) {
        value = mapping_->value();
    } else if (auto found = otherProperties_.find(key); found != otherProperties_.end()) {
        value = found->second;
    }
    return value ? describe(*value) : "(null)";
}

ToolResult EmulatedHIDUtil::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // The faults have an order: a failing status hides the replacement text, which in turn hides
    // the table.
    if (getExitStatus_ != 0) return ToolResult{getExitStatus_, ""};
    if (output_) return ToolResult{0, *output_};
    if (table_.empty()) return ToolResult{0, valueText(key) + "\n"};

    std::string out = "RegistryID  Key            Value\n";
    for (const TableService& service : table_) {
        char id[32];
        // The id is hexadecimal, padded to 11 characters: 26 becomes "1a" and nine spaces. Even 16
        // digits fit the buffer.
        std::snprintf(id, sizeof id, "%-11llx", static_cast<unsigned long long>(service.registryID));
        std::string name = key;
        // Pads the key to 14 characters, the length of "UserKeyMapping"; taking the larger size
        // keeps a longer key from being cut.
        name.resize(std::max<std::size_t>(name.size(), 14), ' ');
        out += std::string(id) + " " + name + " " + service.value.value_or(valueText(key)) + "\n";
    }
    return ToolResult{0, out};
}

ToolResult EmulatedHIDUtil::set(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (setExitStatus_ != 0) return ToolResult{setExitStatus_, ""};
    Json properties;
    try {
        properties = JsonText::parse(text);
    } catch (const DecodingError&) {
        return ToolResult{usageStatus, ""};
    }
    if (!properties.is_object()) return ToolResult{usageStatus, ""};
    // The mapping is checked before anything is stored, so a refused set leaves the other
    // properties of the same object unchanged too.
    auto mapping = properties.find(userKeyMappingKey);
    if (mapping != properties.end() && !isListOfObjects(*mapping)) return ToolResult{usageStatus, ""};
    // Comes after the checks, so malformed input is still refused while writes are ignored.
    if (ignoresWrites_) return ToolResult{0, ""};

    // Properties that the object does not name keep their values.
    for (const auto& [key, value] : properties.items()) {
        if (key == userKeyMappingKey) {
            mapping_->setValue(value);
        } else {
            otherProperties_.insert_or_assign(key, value);
        }
    }
    return ToolResult{0, ""};
}

} // namespace lorvo
