// SPDX-License-Identifier: MIT
#pragma once

#include "history/HistoryVersionList.h"
#include "history/ProfileHistoryBrowser.h"

#include <QWidget>

#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace lorvo {

class HistoryRowButton;

// The history page's sidebar: "History" and the profile's name, the
// scrolling list of the current profile and the saved versions by day, and
// the footnote. Clicks and the arrow keys change the browser's selection;
// the widget only shows what the browser says.
class HistorySidebar final : public QWidget {
public:
    static constexpr int width = 220;

    explicit HistorySidebar(ProfileHistoryBrowser& browser, QWidget* parent = nullptr);

    // Shows the browser's state; moves keyboard focus to the focused row when
    // the list has focus, and scrolls a newly selected row into view.
    void refresh();

    // The row standing for `value`, or null.
    HistoryRowButton* row(const ProfileHistoryBrowser::Selection& value) const;
    QScrollArea* scrollArea() const { return scroll_; }

private:
    void rebuild(const HistoryVersionList& list);
    static std::vector<std::string> shapeOf(const HistoryVersionList& list);

    ProfileHistoryBrowser& browser_;
    QLabel* profileLine_;
    QScrollArea* scroll_;
    QWidget* content_;
    QVBoxLayout* rowsLayout_;
    std::vector<HistoryRowButton*> rows_;
    std::vector<std::string> shape_;
    std::optional<ProfileHistoryBrowser::Selection> shownSelection_;
    std::optional<ProfileHistoryBrowser::Selection> shownFocus_;
};

} // namespace lorvo
