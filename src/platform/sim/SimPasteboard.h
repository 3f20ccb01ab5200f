// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Pasteboard.h"

#include <map>
#include <vector>

namespace lorvo {

// A pasteboard in memory that records what was done to it, as the system's
// counts it: clearing raises the change count, adding a type does not.
class SimPasteboard final : public Pasteboard {
public:
    std::int64_t clearContents() override;
    bool setString(std::string_view text, std::string_view type) override;
    std::optional<std::string> string(std::string_view type) const override;
    std::int64_t changeCount() const override { return changeCount_; }

    // Another application takes the pasteboard and writes `text` under `type`.
    void writeFromElsewhere(std::string_view text, std::string_view type = plainTextType);
    // Makes `setString` refuse (or accept again).
    void setRefusesWrites(bool refuses) { refusesWrites_ = refuses; }

    // The current item's texts by type.
    const std::map<std::string, std::string, std::less<>>& contents() const { return contents_; }
    // Every call made, in order: "clear", or "set <type>".
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::map<std::string, std::string, std::less<>> contents_;
    std::vector<std::string> calls_;
    std::int64_t changeCount_ = 0;
    bool refusesWrites_ = false;
};

} // namespace lorvo
