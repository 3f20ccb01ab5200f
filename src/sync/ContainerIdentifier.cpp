// SPDX-License-Identifier: MIT
#include "sync/ContainerIdentifier.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace lorvo {
namespace {

// Entitlements are a few lines; a larger file is not one this build wrote.
constexpr std::uintmax_t maximumFileSize = std::uintmax_t{64} * 1024;

// True for an empty list too, because `all_of` holds when there is nothing to test, so a caller
// that needs an element checks for emptiness itself.
bool isListOfTexts(const Json& value) {
    return value.is_array() &&
           std::all_of(value.begin(), value.end(), [](const Json& element) { return element.is_string(); });
}

} // namespace

namespace Entitlements {

// Works on the path text alone: `/opt/x/bin/lorvo` loses its file name, then `bin`, and gives
// `/opt/x/share/lorvo/entitlements.json`.
std::filesystem::path pathFor(const std::filesystem::path& executable) {
    return executable.parent_path().parent_path() / "share" / "lorvo" / "entitlements.json";
}

std::optional<Json> read(const std::filesystem::path& file) {
    std::error_code error;
    // Checked before the size and the open, so a directory or a pipe is never read; with the error
    // code passed in, a missing file answers false instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > maximumFileSize) return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    std::string text;
    text.reserve(static_cast<std::size_t>(size));
    text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    // The size is checked again on what was really read, since the file may have grown after it
    // was measured.
    if (stream.bad() || text.size() > maximumFileSize) return std::nullopt;
    try {
        Json json = JsonText::parse(text);
        if (!json.is_object()) return std::nullopt;
        return json;
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

std::optional<std::string> containerIdentifier(const Json& entitlements) {
    if (!entitlements.is_object()) return std::nullopt;
    const auto services = entitlements.find(servicesKey);
    if (services == entitlements.end() || !isListOfTexts(*services)) return std::nullopt;
    bool cloudKit = false;
    // `get_ref` throws for an element that is not a string, so the list check above has to come
    // first.
    for (const Json& service : *services) cloudKit = cloudKit || service.get_ref<const std::string&>() == "CloudKit";
    if (!cloudKit) return std::nullopt;

    const auto identifiers = entitlements.find(containerIdentifiersKey);
    // `front()` on an empty list is undefined, hence the separate test for emptiness.
    if (identifiers == entitlements.end() || !isListOfTexts(*identifiers) || identifiers->empty()) {
        return std::nullopt;
    }
    const std::string candidate = identifiers->front().get<std::string>();

    const auto environment = entitlements.find(containerEnvironmentKey);
    if (environment == entitlements.end() || !environment->is_string() ||
        environment->get_ref<const std::string&>() != "Production") {
        return std::nullopt;
    }
    return candidate;
}

} // namespace Entitlements

std::optional<std::string> cloudKitContainerIdentifier(const std::filesystem::path& executable) {
    const std::optional<Json> entitlements = Entitlements::read(Entitlements::pathFor(executable));
    if (!entitlements) return std::nullopt;
    return Entitlements::containerIdentifier(*entitlements);
}

std::optional<std::string> cloudKitContainerIdentifier() {
    std::error_code error;
    // The link resolves to the executable itself, so a program started through a symlink in
    // another folder still finds its own prefix.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return std::nullopt;
    return cloudKitContainerIdentifier(executable);
}

} // namespace lorvo
