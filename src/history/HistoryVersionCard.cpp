// SPDX-License-Identifier: MIT
#include "history/HistoryVersionCard.h"

#include "history/HistoryTexts.h"
#include "model/RawEnum.h"
#include "ui/kit/KeyTexts.h"

namespace lorvo {

// Looks the selected key up in the previewed layer first and then in the layers below it. The
// result is rebuilt from the browser on each call and holds no pointers into it.
std::optional<HistoryKeyInspector> HistoryKeyInspector::of(const ProfileHistoryBrowser& browser) {
    const Profile* version = browser.displayedVersion();
    const Layer* layer = browser.selectedLayer();
    if (!version || !layer) return std::nullopt;
    HistoryKeyInspector line;
    const std::optional<std::string>& key = browser.selectedKey();
    if (!key) {
        line.prompt = HistoryTexts::inspectPrompt;
        return line;
    }
    // The line tells how the displayed version maps the key; the change list
    // tells what a restore would change.
    const Mappings direct = browser.previewedMappings();
    std::optional<LayerMapping> mapping;
    // An entry in the layer itself wins over lower layers, whatever it maps to.
    if (const auto found = direct.find(*key); found != direct.end()) {
        mapping = found->second;
        line.source = HistoryKeySource::direct;
    } else {
        const Mappings inherited = browser.inheritedMappings(*layer, *version);
        if (const auto lower = inherited.find(*key); lower != inherited.end()) {
            mapping = lower->second;
            line.source = HistoryKeySource::inherited;
        }
    }
    // Reached with `mapping` still empty when neither lookup found the key; the source then keeps
    // its default, unmapped, and describe gets an empty optional.
    line.name = browser.keyboard().displayName(*key);
    line.mapping = KeyTexts::describe(mapping, *version, browser.keyboard());
    return line;
}

std::string_view HistoryKeyInspector::sourceText(HistoryKeySource source) {
    switch (source) {
    case HistoryKeySource::direct: return HistoryTexts::directSource;
    case HistoryKeySource::inherited: return HistoryTexts::inheritedSource;
    // Leaves the switch so that the return below also covers a value outside the enumerators.
    case HistoryKeySource::unmapped: break;
    }
    return HistoryTexts::unmappedSource;
}

std::string HistoryKeyInspector::accessibleText() const {
    // The prompt line carries the legend for changed keys, which is therefore read out with it.
    if (prompt) return *prompt + ", " + std::string(HistoryTexts::changedLegend);
    return name + ", " + mapping + ", " + std::string(sourceText(source));
}

HistoryChangeKind HistoryChangeRow::kindOf(const ProfileHistoryChange& change) {
    // The key is tested before the titles, so a change with a key is a key row whatever its title
    // says. What matches nothing is an aspect, such as a layer's trigger.
    if (change.key) return HistoryChangeKind::key;
    if (change.title == HistoryTexts::addLayerTitle) return HistoryChangeKind::layerAdded;
    if (change.title == HistoryTexts::removeLayerTitle) return HistoryChangeKind::layerRemoved;
    return HistoryChangeKind::aspect;
}

HistoryChangeRow HistoryChangeRow::of(const ProfileHistoryBrowser& browser, const ProfileHistoryChange& change) {
    HistoryChangeRow row;
    row.id = change.id;
    row.kind = kindOf(change);
    // Tested before the key: a change that carries both gets the arrow and no keycap legend.
    if (change.gesture) {
        row.icon = "arrow." + std::string(rawValue(*change.gesture));
    } else if (change.key) {
        row.icon = "keycap";
        row.keycap = browser.keyboard().legend(*change.key);
    } else {
        row.icon = "slider.horizontal.3";
    }
    // Fills both fields from the returned pair. For layers that are added or removed the wording
    // comes from here alone, since the value lines below are for key changes.
    std::tie(row.headline, row.detail) = browser.changeSummary(change);
    if (change.key) {
        const std::optional<Profile>& current = browser.profile();
        row.location = browser.changeLocation(change);
        // The last argument is the comparison's own text, used when the layer is not found in the
        // given profile.
        row.now = browser.changeValue(change, current ? &*current : nullptr, change.before);
        row.after = browser.changeValue(change, browser.displayedVersion(), change.after);
    }
    const Profile* displayed = browser.displayedVersion();
    // The row can be chosen when the displayed version holds the key's layer. A layer that the
    // restore would remove is not in that version, so there is nothing to preview and its key rows
    // stay plain.
    row.button =
        change.layerID && change.key && displayed &&
        std::ranges::any_of(displayed->layers, [&](const Layer& layer) { return layer.id == *change.layerID; });
    // Depends on `button`, so a row that cannot be chosen is not marked as inspected either.
    row.inspected = row.button && browser.isInspected(change);
    return row;
}

std::vector<HistoryChangeRow> HistoryChangeRow::list(const ProfileHistoryBrowser& browser) {
    std::vector<HistoryChangeRow> rows;
    const std::vector<ProfileHistoryChange>& changes = browser.selectedChanges();
    rows.reserve(changes.size());
    for (const ProfileHistoryChange& change : changes) rows.push_back(of(browser, change));
    return rows;
}

HistoryVersionCard HistoryVersionCard::of(const ProfileHistoryBrowser& browser, bool withRows) {
    HistoryVersionCard card;
    // Covers the current profile being selected as well as a saved selection whose entry is gone.
    // No badge is set in this case.
    if (!browser.selectedEntry()) {
        card.title = HistoryTexts::compareTitle;
        card.body = HistoryTexts::compareHint;
        return card;
    }
    card.title = HistoryTexts::restoringTitle;
    const std::size_t count = browser.selectedChanges().size();
    // Singular for exactly one, so zero reads "0 changes".
    card.badge = std::to_string(count) + (count == 1 ? " change" : " changes");
    // Whole profiles are compared here, not the number of changes in the badge.
    if (browser.displayedMatchesCurrent()) {
        card.body = HistoryTexts::noDifferences;
        card.bodySymbol = "checkmark.circle";
        return card;
    }
    if (withRows) card.changes = HistoryChangeRow::list(browser);
    return card;
}

} // namespace lorvo
