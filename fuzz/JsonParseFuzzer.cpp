// The quick reader of plain JSON must never accept what nlohmann's parser
// refuses, and must build exactly the value (types included) that it builds.
#include "FuzzCheck.h"

#include "base/Json.h"
#include "base/PlainJsonParser.h"

#include <optional>
#include <string>

using namespace lorvo;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const std::optional<Json> quick = PlainJsonParser::parse(text);
    if (!quick) return 0;
    Json reference;
    try {
        reference = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        fuzz::fail("the quick reader accepted text that nlohmann refuses", error.what());
    }
    // dump() tells integers, unsigned integers and doubles apart.
    const std::string quickText = quick->dump(-1, ' ', false, Json::error_handler_t::replace);
    const std::string referenceText = reference.dump(-1, ' ', false, Json::error_handler_t::replace);
    fuzz::check(*quick == reference && quickText == referenceText, "the quick reader built another value",
                quickText + "\n" + referenceText);
    fuzz::check(quick->type() == reference.type(), "the quick reader built another type");
    return 0;
}
