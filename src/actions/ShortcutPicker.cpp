// SPDX-License-Identifier: MIT
#include "actions/ShortcutPicker.h"

namespace lorvo {

ShortcutPicker::ShortcutPicker(Host host) : host_(std::move(host)) {}

ShortcutPicker::~ShortcutPicker() {
    if (running_) running_->cancel();
}

void ShortcutPicker::appear() {
    if (closed_) return;
    load();
}

void ShortcutPicker::refresh() {
    if (closed_ || loading_) return;
    ++revision_;
    load();
}

void ShortcutPicker::load() {
    // A newer load replaces the one running.
    if (running_) running_->cancel();
    running_.emplace();
    loading_ = true;
    failure_.reset();
    changed();
    const int revision = revision_;
    auto arrived = [this, alive = std::weak_ptr(liveness_), revision](ListResult result) {
        if (alive.expired() || closed_ || revision != revision_) return;
        if (!result && result.error().cancelled) return;
        running_.reset();
        if (result) {
            shortcuts_ = std::move(*result);
            std::vector<std::string_view> names;
            names.reserve(shortcuts_.size());
            for (const NamedActionTarget& shortcut : shortcuts_) names.push_back(shortcut.name);
            names_.setNames(names);
            refilter();
        } else {
            failure_ = result.error().description;
        }
        loading_ = false;
        searchFocused_ = true;
        changed();
    };
    if (host_.shortcuts) {
        host_.shortcuts(revision > 0, running_->token(), std::move(arrived));
    } else {
        arrived(std::unexpected(ActionFailure::error(std::string(MacActionError::shortcutListUnreadable))));
    }
}

void ShortcutPicker::setSearch(std::string search) {
    if (search == search_) return;
    search_ = std::move(search);
    refilter();
    changed();
}

void ShortcutPicker::refilter() { filtered_ = names_.matches(search_); }

std::vector<NamedActionTarget> ShortcutPicker::filtered() const {
    std::vector<NamedActionTarget> shown;
    shown.reserve(filtered_.size());
    for (const std::size_t index : filtered_) shown.push_back(shortcuts_[index]);
    return shown;
}

ShortcutPickerContent ShortcutPicker::content() const {
    using Kind = ShortcutPickerContent::Kind;
    using Texts = ShortcutPickerTexts;
    if (loading_) return {Kind::loading, {}, {}, {}};
    if (failure_) return {Kind::failure, Texts::failureSymbol, Texts::failureTitle, *failure_};
    if (!filtered_.empty()) return {Kind::list, {}, {}, {}};
    if (search_.empty())
        return {Kind::empty, Texts::emptySymbol, Texts::emptyTitle, std::string(Texts::emptyDescription)};
    return {Kind::noMatch, Texts::emptySymbol, Texts::noMatchTitle, std::string(Texts::noMatchDescription)};
}

void ShortcutPicker::choose(std::size_t filteredPosition) {
    if (closed_ || filteredPosition >= filtered_.size()) return;
    // Copied: `choose` may change what the picker holds.
    const NamedActionTarget chosen = shortcuts_[filtered_[filteredPosition]];
    closed_ = true;
    if (running_) running_->cancel();
    if (host_.choose) host_.choose(chosen);
    if (host_.dismiss) host_.dismiss();
}

bool ShortcutPicker::chooseFirstMatch() {
    // What the list shows: nothing is chosen out of a list hidden by a load or a failure.
    if (content().kind != ShortcutPickerContent::Kind::list) return false;
    choose(0);
    return true;
}

void ShortcutPicker::close() {
    if (closed_) return;
    closed_ = true;
    if (running_) running_->cancel();
    if (host_.dismiss) host_.dismiss();
}

void ShortcutPicker::openShortcutsApp() {
    if (host_.openShortcutsApp) host_.openShortcutsApp();
}

void ShortcutPicker::changed() {
    if (onChange) onChange();
}

} // namespace lorvo
