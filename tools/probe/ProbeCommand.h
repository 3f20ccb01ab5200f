// SPDX-License-Identifier: MIT
#pragma once

#include "base/Error.h"
#include "base/Json.h"

#include <span>
#include <string_view>
#include <vector>

namespace lorvo::probe {

// The input cannot be used: not JSON, a required field missing or of the wrong
// type. The probe prints {"error": what()} and exits with status 2.
class UnusableInput : public Error {
public:
    using Error::Error;
};

// Collects the JSON Lines a command answers; printed only when the command completes.
class ProbeOutput {
public:
    void line(Json object) { lines_.push_back(std::move(object)); }
    const std::vector<Json>& lines() const { return lines_; }

private:
    std::vector<Json> lines_;
};

struct ProbeCommand {
    std::string_view name;
    void (*run)(const Json& input, ProbeOutput& output);
};

// Every command the probe knows, in the order its usage lists them.
std::span<const ProbeCommand> probeCommands();

// Runs the probe as `lorvo-probe COMMAND [FILE]`; returns the exit status.
int runProbe(std::span<const std::string_view> arguments, std::string_view standardInput, std::string& standardOutput,
             std::string& standardError);

std::string usageText();

} // namespace lorvo::probe
