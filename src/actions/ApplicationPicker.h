// SPDX-License-Identifier: MIT
#pragma once

#include "actions/NameSearch.h"
#include "app/ApplicationCatalogue.h"
#include "app/PickableApplication.h"
#include "platform/RunningApplications.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

struct ApplicationPickerTexts {
    ApplicationPickerTexts() = delete;

    static constexpr std::string_view title = "Choose an app";
    static constexpr std::string_view closeLabel = "Cancel app selection";
    static constexpr std::string_view searchPlaceholder = "Search apps";
    static constexpr std::string_view clearSearchLabel = "Clear search";
    static constexpr std::string_view runningSection = "Running";
    static constexpr std::string_view otherSection = "Other apps";
    static constexpr std::string_view allSection = "Applications";
    static constexpr std::string_view chooseFromFinder = "Choose a File…";
    static constexpr std::string_view footerNote = "Select an app to continue";
    static constexpr std::string_view rowHelpPrefix = "Customize ";
    static constexpr std::string_view loadingLine = "Finding your apps…";
    static constexpr std::string_view emptyLine = "No apps found";
    static constexpr std::string_view emptyDetail = "Try another name or choose an app below.";

    // The subtitles of the two hosts.
    static constexpr std::string_view actionSubtitle = "Open this app, or bring it to the front.";
    static constexpr std::string_view overrideSubtitle = "Give its keys a different job in this layer.";

    static constexpr std::string_view closeSymbol = "xmark";
    static constexpr std::string_view searchSymbol = "magnifyingglass";
    static constexpr std::string_view clearSymbol = "xmark.circle.fill";
    static constexpr std::string_view rowSymbol = "plus";
    static constexpr std::string_view loadingSymbol = "app.dashed";
    static constexpr std::string_view emptySymbol = "magnifyingglass";
};

// A titled group of rows; the rows are positions in `applications()`.
struct ApplicationPickerSection {
    std::string_view title;
    std::vector<std::size_t> rows;

    friend bool operator==(const ApplicationPickerSection&, const ApplicationPickerSection&) = default;
};

// Shown in place of the list when no application matches.
struct ApplicationPickerEmptyState {
    std::string_view symbol;
    std::string_view line;
    std::optional<std::string_view> detail;

    friend bool operator==(const ApplicationPickerEmptyState&, const ApplicationPickerEmptyState&) = default;
};

// The sheet in which the user chooses one application: the catalogue's
// installed and running applications, running ones first, narrowed by name
// as the user types, and a file panel for a desktop entry anywhere else. It
// knows nothing of what the choice is for: the host's `choose` gets the
// chosen entry's location, whatever the catalogue would say of it, and then
// the sheet dismisses itself. Main thread.
class ApplicationPicker {
public:
    using Applications = std::vector<PickableApplication>;

    // What the picker asks of the catalogue, in the order it asks.
    struct Catalogue {
        std::function<Applications()> cachedApplications;
        std::function<RunningApplicationsSnapshot()> runningApplications;
        std::function<void(std::function<void(Applications)>)> installedApplications;
        std::function<void(std::vector<std::filesystem::path>, std::function<void(Applications)>)> records;

        // The process's catalogue, which must outlive the picker.
        static Catalogue over(ApplicationCatalogue& catalogue);
    };

    struct Host {
        std::string subtitle;
        std::function<void(const std::filesystem::path&)> choose;
        std::function<void()> dismiss;
        // Shows the file panel without blocking and hands over the chosen
        // desktop file, or none when it was cancelled.
        std::function<void(std::function<void(std::optional<std::filesystem::path>)>)> chooseFile;
    };

    ApplicationPicker(Catalogue catalogue, Host host);
    ApplicationPicker(const ApplicationPicker&) = delete;
    ApplicationPicker& operator=(const ApplicationPicker&) = delete;

    const std::string& subtitle() const { return host_.subtitle; }

    // The sheet is shown: the running snapshot at once, then the installed
    // applications and the running ones' records. Once.
    void load();
    bool isLoading() const { return loading_; }

    void setSearch(std::string search);
    const std::string& search() const { return search_; }
    void clearSearch() { setSearch({}); }
    bool showsClearButton() const { return !search_.empty(); }
    bool searchFocused() const { return searchFocused_; }
    void setSearchFocused(bool focused) { searchFocused_ = focused; }

    const Applications& applications() const { return applications_; }
    const std::set<std::string>& runningIDs() const { return runningIDs_; }
    // The applications whose names contain the search (case and accents aside), in name order.
    const std::vector<std::size_t>& filteredIndices() const { return filtered_; }

    // "Running" with the running matches, then "Other apps" (or "Applications"
    // when none runs) with the rest; a section without rows is left out.
    std::vector<ApplicationPickerSection> sections() const;
    // When nothing matches: "Finding your apps…" while loading, else "No apps found".
    std::optional<ApplicationPickerEmptyState> emptyState() const;
    // The row's hover help.
    static std::string rowHelp(const PickableApplication& application);

    // A row: the application at that position of `applications()`.
    void choose(std::size_t index);
    // Return in the search field: the first running match, else the first
    // match; false (the sheet stays) when nothing matches.
    bool chooseFirstMatch();
    void chooseFromFinder();
    // The close button or Escape; a load still running is dropped.
    void close();
    bool isClosed() const { return closed_; }

    // Called after every change of what the sheet shows.
    std::function<void()> onChange;

private:
    void setApplications(Applications applications);
    void refilter();
    void changed();
    void finish(const std::filesystem::path& url);

    Catalogue catalogue_;
    Host host_;
    std::string search_;
    Applications applications_;
    NameSearch names_;
    std::vector<std::size_t> filtered_;
    std::set<std::string> runningIDs_;
    bool loading_ = true;
    bool loadStarted_ = false;
    bool searchFocused_ = false;
    bool closed_ = false;
    std::shared_ptr<int> liveness_ = std::make_shared<int>(0);
};

} // namespace lorvo
