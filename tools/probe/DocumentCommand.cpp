// SPDX-License-Identifier: MIT
#include "ProbeInput.h"
#include "storage/ProfileDocument.h"
#include "storage/ProfileSyncError.h"

namespace lorvo::probe {

// document: {"export": PROFILE} → {"document": "<the document's text>"};
// {"import": "<document text>"} → {"profile": <the profile read>} or
// {"error": "<the text of the error that refused the document>"}.
void runDocument(const Json& input, ProbeOutput& output) {
    if (!input.is_object() || input.contains("export") == input.contains("import")) {
        throw UnusableInput("Expected an object with either \"export\" or \"import\".");
    }
    if (input.contains("export")) {
        const auto profile = readProfile(input["export"]);
        if (!profile) return output.line(decodingErrorLine(profile.error()));
        const Bytes document = ProfileDocument::encode(*profile);
        return output.line(Json{{"document", std::string(document.begin(), document.end())}});
    }
    const Json& text = input["import"];
    if (!text.is_string()) throw UnusableInput("Expected the document's text as \"import\".");
    try {
        const Profile profile = ProfileDocument::decode(text.get_ref<const std::string&>());
        output.line(Json{{"profile", profile.toJson()}});
    } catch (const ProfileSyncError& error) {
        output.line(Json{{"error", error.message()}});
    } catch (const DecodingError& error) {
        output.line(Json{{"error", error.description()}});
    } catch (const ProfileError& error) {
        output.line(Json{{"error", error.description()}});
    }
}

} // namespace lorvo::probe
