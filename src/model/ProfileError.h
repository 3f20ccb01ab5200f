// SPDX-License-Identifier: MIT
#pragma once

#include "base/Error.h"

#include <cstdint>
#include <string>

namespace lorvo {

// The first rule a profile breaks; `message()` is the description.
class ProfileError : public Error {
public:
    enum class Case {
        tooManyLayers,
        invalidBaseLayerCount,
        invalidTapThreshold,
        unknownTriggerKey,
        unknownSourceKey,
        unknownDestinationKey,
        invalidActionTarget,
        duplicateLayerIDs,
        nameTooLong,
        nameHasControlCharacter
    };

    // The most triggered layers a profile may have.
    static constexpr int maximumTriggeredLayers = 6;

    static ProfileError tooManyLayers(std::int64_t found);
    static ProfileError invalidBaseLayerCount(std::int64_t found);
    static ProfileError invalidTapThreshold(std::int64_t milliseconds);
    static ProfileError unknownTriggerKey(std::string layer);
    static ProfileError unknownSourceKey(std::string layer, std::string key);
    static ProfileError unknownDestinationKey(std::string layer, std::string key);
    static ProfileError invalidActionTarget(std::string layer);
    static ProfileError duplicateLayerIDs();
    // The profile's name (layer number 0) or the name of the layer at this
    // position (from 1, the base layer included) breaks a rule of ProfileNames.
    static ProfileError nameTooLong(std::int64_t layerNumber);
    static ProfileError nameHasControlCharacter(std::int64_t layerNumber);

    Case kind() const { return case_; }
    // The count of `tooManyLayers` and `invalidBaseLayerCount`, the milliseconds
    // of `invalidTapThreshold`, the layer number of the two name cases.
    std::int64_t number() const { return number_; }
    // The layer name of the layer cases.
    const std::string& layer() const { return layer_; }
    // The key text, as stored, of the two key cases (the description shows at
    // most 200 characters of it).
    const std::string& key() const { return key_; }

    const std::string& description() const { return message(); }
    std::string recoverySuggestion() const;

    friend bool operator==(const ProfileError& a, const ProfileError& b) {
        return a.case_ == b.case_ && a.number_ == b.number_ && a.layer_ == b.layer_ && a.key_ == b.key_;
    }

private:
    ProfileError(Case kind, std::int64_t number, std::string layer, std::string key);

    Case case_;
    std::int64_t number_ = 0;
    std::string layer_;
    std::string key_;
};

} // namespace lorvo
