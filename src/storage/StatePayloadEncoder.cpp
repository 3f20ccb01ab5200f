#include "storage/StatePayloadEncoder.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <vector>

namespace lorvo {
namespace {

// The shared encoder's text of a value nested `depth` levels deep. Every
// line break in its output is structural (a line break inside a string is
// written escaped), so indenting after each one places the value.
std::string indented(const std::string& text, int depth) {
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        result += c;
        if (c == '\n') result += indent;
    }
    return result;
}

// The top-level "history" key: the only key at that indentation, since a
// line break can only be structural.
constexpr std::string_view historyMember = "\n  \"history\": []";

} // namespace

std::string StatePayloadEncoder::encode(const ProfileSyncState& state) {
    // Texts are moved out of the kept ones as they are reused; a failure part
    // way leaves them unusable, so they are all dropped then.
    try {
        std::string payload = encodeExceptHistory(state);
        if (!state.history.empty()) encodeHistory(state, payload);
        return payload;
    } catch (...) {
        profiles_.clear();
        entries_.clear();
        throw;
    }
}

std::string StatePayloadEncoder::encodeExceptHistory(const ProfileSyncState& state) {
    // Each profile is first a placeholder that names it by its index here.
    std::vector<const Profile*> placed;
    const Json json = state.toJsonExceptHistory([&placed](const Profile& profile) {
        placed.push_back(&profile);
        return Json::binary({}, placed.size() - 1);
    });
    EncodedProfiles kept;
    std::string payload = JsonText::encode(json, [&](const Json::binary_t& placeholder, int depth, std::string& out) {
        out += profileText(*placed[placeholder.subtype()], depth, kept);
    });
    profiles_ = std::move(kept);
    return payload;
}

const std::string& StatePayloadEncoder::profileText(const Profile& profile, int depth, EncodedProfiles& kept) {
    const auto sameAs = [&](const EncodedProfile& encoded) {
        return encoded.depth == depth && encoded.profile == profile;
    };
    std::vector<EncodedProfile>& texts = kept[profile.id];
    if (const auto found = std::ranges::find_if(texts, sameAs); found != texts.end()) return found->text;
    if (const auto earlier = profiles_.find(profile.id); earlier != profiles_.end()) {
        std::vector<EncodedProfile>& candidates = earlier->second;
        if (const auto found = std::ranges::find_if(candidates, sameAs); found != candidates.end()) {
            texts.push_back(std::move(*found));
            candidates.erase(found);
            return texts.back().text;
        }
    }
    texts.push_back({profile, depth, indented(JsonText::encode(profile.toJson()), depth)});
    return texts.back().text;
}

void StatePayloadEncoder::encodeHistory(const ProfileSyncState& state, std::string& payload) {
    const auto encodeEntry = [](const ProfileHistoryEntry& entry) {
        return indented(JsonText::encode(entry.toJson()), 2);
    };
    std::unordered_map<UUID, EncodedEntry> kept;
    kept.reserve(state.history.size());
    // Texts of entries whose id is kept for another entry of the same id.
    std::deque<std::string> unkept;
    std::vector<const std::string*> texts;
    texts.reserve(state.history.size());
    std::size_t size = 0;
    for (const ProfileHistoryEntry& entry : state.history) {
        if (const auto found = kept.find(entry.id); found != kept.end()) {
            if (found->second.entry == entry) {
                texts.push_back(&found->second.text);
            } else {
                texts.push_back(&unkept.emplace_back(encodeEntry(entry)));
            }
        } else if (const auto earlier = entries_.find(entry.id);
                   earlier != entries_.end() && earlier->second.entry == entry) {
            texts.push_back(&kept.emplace(entry.id, std::move(earlier->second)).first->second.text);
        } else {
            texts.push_back(&kept.emplace(entry.id, EncodedEntry{entry, encodeEntry(entry)}).first->second.text);
        }
        size += texts.back()->size() + 6;
    }

    const std::size_t list = payload.find(historyMember) + historyMember.size() - 2;
    std::string result;
    result.reserve(payload.size() + size + 4);
    result.append(payload, 0, list);
    result += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        result += i == 0 ? "\n    " : ",\n    ";
        result += *texts[i];
    }
    result += "\n  ]";
    result.append(payload, list + 2);
    payload = std::move(result);
    entries_ = std::move(kept);
}

} // namespace lorvo
