// SPDX-License-Identifier: MIT
// lorvo-probe hidutil: what the HID user key-mapping parser reads from the tool's output.
#include "ProbeCommand.h"

#include "engine/HIDUtilOutputParser.h"

namespace lorvo::probe {
namespace {

Json dataOrDate(const PropertyList& value) {
    if (const Bytes* data = value.asData()) return Json{{"data", Base64::encode(*data)}};
    return Json{{"date", value.asDate()->secondsSinceReferenceDate}};
}

} // namespace

void runHIDUtilCommand(const Json& input, ProbeOutput& output) {
    const std::string& text = JsonReader(input)["output"].string();
    const auto entries = parseHIDUtilOutput(text);
    if (!entries) {
        output.line(Json{{"entries", nullptr}});
        return;
    }
    Json list = Json::array();
    for (const HIDKeyMappingEntry& entry : *entries) list.push_back(PropertyList::json(entry, dataOrDate));
    output.line(Json{{"entries", std::move(list)}});
}

} // namespace lorvo::probe
