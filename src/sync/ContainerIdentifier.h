// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lorvo {

// The entitlements of this build: a JSON dictionary that the installation
// writes to `<prefix>/share/lorvo/entitlements.json` when it is configured
// with a container (the CMake option LORVO_SYNC_CONTAINER). It is found next
// to the executable, never through the XDG data folders, so what grants sync
// is what was installed with the program. A plain build has none.
namespace Entitlements {

inline const std::string servicesKey = "com.apple.developer.icloud-services";
inline const std::string containerIdentifiersKey = "com.apple.developer.icloud-container-identifiers";
inline const std::string containerEnvironmentKey = "com.apple.developer.icloud-container-environment";

// `<prefix>/share/lorvo/entitlements.json` for an executable in `<prefix>/bin/`.
std::filesystem::path pathFor(const std::filesystem::path& executable);

// The dictionary in that file: none when it is missing, cannot be read, is
// larger than any entitlements are, is not JSON or is not an object.
std::optional<Json> read(const std::filesystem::path& file);

// The identifier of the container the entitlements grant in production:
// the services list "CloudKit", the first of a non-empty list of container
// identifiers is the answer, and the environment is "Production". Anything
// else, a value of another type included, answers none.
std::optional<std::string> containerIdentifier(const Json& entitlements);

} // namespace Entitlements

// The sync container of the running program, read again on every call; none
// whenever anything fails (sync is then unavailable). The identifier names the
// server-side namespace of the profile library.
std::optional<std::string> cloudKitContainerIdentifier();
// The same for a program installed at `executable`.
std::optional<std::string> cloudKitContainerIdentifier(const std::filesystem::path& executable);

} // namespace lorvo
