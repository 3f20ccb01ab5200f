// SPDX-License-Identifier: MIT
#pragma once

#include "actions/NameSearch.h"
#include "app/Cancellation.h"
#include "app/MacActionRunner.h"
#include "model/MacAction.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

struct ShortcutPickerTexts {
    ShortcutPickerTexts() = delete;

    static constexpr std::string_view title = "Choose a shortcut";
    static constexpr std::string_view subtitle = "Your shortcuts, one key away.";
    static constexpr std::string_view closeLabel = "Cancel shortcut selection";
    static constexpr std::string_view searchPlaceholder = "Search shortcuts";
    static constexpr std::string_view failureTitle = "Couldn’t load shortcuts";
    static constexpr std::string_view emptyTitle = "No shortcuts yet";
    static constexpr std::string_view emptyDescription =
        "Put a script in Lorvo's Shortcuts folder, then refresh this list.";
    static constexpr std::string_view noMatchTitle = "No matching shortcuts";
    static constexpr std::string_view noMatchDescription = "Try a different name.";
    static constexpr std::string_view openShortcuts = "Open Shortcuts Folder";
    static constexpr std::string_view refresh = "Refresh";

    static constexpr std::string_view closeSymbol = "xmark";
    static constexpr std::string_view searchSymbol = "magnifyingglass";
    static constexpr std::string_view failureSymbol = "exclamationmark.circle";
    static constexpr std::string_view emptySymbol = "square.stack.3d.up";
    static constexpr std::string_view refreshSymbol = "arrow.clockwise";
};

// What fills the sheet under the search field.
struct ShortcutPickerContent {
    enum class Kind { loading, failure, list, empty, noMatch };

    Kind kind = Kind::loading;
    // For the states without a list: the symbol, the title and the line under it.
    std::string_view symbol;
    std::string_view title;
    std::string description;

    friend bool operator==(const ShortcutPickerContent&, const ShortcutPickerContent&) = default;
};

// The sheet in which the user picks one of their Shortcuts: the list read
// through the action runner (its cache of a minute included), filtered as the
// user types, reloaded on "Refresh", with a state of its own while loading,
// after a failure, with no Shortcuts and with no match. Every choice goes to
// `choose` once, followed by `dismiss`; closing in any other way only
// dismisses. Main thread.
class ShortcutPicker {
public:
    using ListResult = MacActionRunner::ShortcutListResult;
    // The runner's `shortcuts(refresh, cancellation, completion)`.
    using LoadShortcuts =
        std::function<void(bool refresh, CancellationToken cancellation, std::function<void(ListResult)> completion)>;

    struct Host {
        LoadShortcuts shortcuts;
        // "Open Shortcuts Folder": where the user makes Shortcuts.
        std::function<void()> openShortcutsApp;
        std::function<void(const NamedActionTarget&)> choose;
        std::function<void()> dismiss;
    };

    explicit ShortcutPicker(Host host);
    ~ShortcutPicker();
    ShortcutPicker(const ShortcutPicker&) = delete;
    ShortcutPicker& operator=(const ShortcutPicker&) = delete;

    // The sheet is shown: the first load, which may take the runner's list of the last minute.
    void appear();
    // "Refresh": a load that always lists anew. Ignored while a load runs.
    void refresh();

    void setSearch(std::string search);
    const std::string& search() const { return search_; }

    const std::vector<NamedActionTarget>& shortcuts() const { return shortcuts_; }
    bool isLoading() const { return loading_; }
    const std::optional<std::string>& failure() const { return failure_; }
    int revision() const { return revision_; }
    // Set when a load ends, so that the user can type at once.
    bool searchFocused() const { return searchFocused_; }
    void setSearchFocused(bool focused) { searchFocused_ = focused; }

    // The Shortcuts whose names contain the search (case and accents aside), in list order.
    const std::vector<std::size_t>& filteredIndices() const { return filtered_; }
    std::vector<NamedActionTarget> filtered() const;

    ShortcutPickerContent content() const;
    bool canRefresh() const { return !loading_; }

    // A row: the Shortcut at that position of `filteredIndices()`.
    void choose(std::size_t filteredPosition);
    // Return in the search field: the first match; false (the sheet stays) when there is none.
    bool chooseFirstMatch();
    // The close button or Escape.
    void close();
    void openShortcutsApp();

    // Called after every change of what the sheet shows.
    std::function<void()> onChange;

private:
    void load();
    void refilter();
    void changed();

    Host host_;
    std::string search_;
    std::vector<NamedActionTarget> shortcuts_;
    NameSearch names_;
    std::vector<std::size_t> filtered_;
    bool loading_ = true;
    std::optional<std::string> failure_;
    int revision_ = 0;
    bool searchFocused_ = false;
    bool closed_ = false;
    std::optional<CancellationSource> running_;
    std::shared_ptr<int> liveness_ = std::make_shared<int>(0);
};

} // namespace lorvo
