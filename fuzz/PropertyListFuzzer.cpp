// SPDX-License-Identifier: MIT
// Property lists: any input, in any of the three forms, either gives no value
// or a value that, written out again in the XML form (and in the old text
// form when it can hold it), reads back equal; its JSON form is made without
// fault.
#include "FuzzCheck.h"
#include "PropertyListWriter.h"

#include "plist/PropertyListReader.h"

using namespace lorvo;

namespace {

void checkRoundTrips(const PropertyList& value) {
    if (const auto xml = fuzz::writeXML(value)) {
        const auto fromXML = PropertyListReader::read(*xml);
        if (!fromXML) fuzz::fail("the value written as XML does not read", *xml);
        fuzz::check(*fromXML == value, "the value written as XML reads differently", *xml);
    }

    if (const auto openStep = fuzz::writeOpenStep(value)) {
        const auto fromOpenStep = PropertyListReader::read(*openStep);
        if (!fromOpenStep) fuzz::fail("the value written in the text form does not read", *openStep);
        fuzz::check(*fromOpenStep == value, "the value written in the text form reads differently", *openStep);
    }

    (void)value.json([](const PropertyList&) { return Json("data or date"); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (const auto value = PropertyListReader::read(text)) checkRoundTrips(*value);
    // Each form's reader on its own, whatever the text begins with.
    if (const auto value = PropertyListReader::readXML(text)) checkRoundTrips(*value);
    if (const auto value = PropertyListReader::readBinary(text)) checkRoundTrips(*value);
    if (const auto value = PropertyListReader::readOpenStep(text)) checkRoundTrips(*value);
    return 0;
}
