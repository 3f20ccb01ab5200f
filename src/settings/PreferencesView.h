// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Subscription.h"
#include "settings/PreferencesNavigation.h"
#include "settings/SettingsContent.h"

#include <QAbstractButton>
#include <QWidget>

#include <array>
#include <functional>

class QScrollArea;

namespace lorvo {

class AboutPage;
class GeneralPage;

// One tab of the settings window: the page's title over a rounded fill
// while it is the current page. Checked means current.
class PreferencesTab : public QAbstractButton {
public:
    static constexpr int height = 32;
    explicit PreferencesTab(PreferencesPage page, QWidget* parent = nullptr);
    PreferencesPage page() const { return page_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PreferencesPage page_;
};

// The settings window's content: the header, the row of tabs and the
// scrolling area holding the current page. It redraws on every change of the
// model, of the navigation and of the keyboard presentation.
class PreferencesView : public QWidget {
public:
    static constexpr int horizontalPadding = 24;
    // The window manager draws the window's buttons in its own title bar, so
    // the header needs no room above it for them.
    static constexpr int headerTopPadding = 24;
    static constexpr int headerBottomPadding = 20;
    static constexpr int tabsBottomSpacing = 20;
    static constexpr int pageBottomPadding = 24;

    // What the Sync page's body is made from: the model and the application
    // controller's sync (none where there is no controller).
    struct SyncPageRequest {
        AppModel& model;
        ProfileSync* sync;
    };
    // Makes the Sync page's body, owned by the page; null for none.
    using SyncPageFactory = std::function<QWidget*(const SyncPageRequest& request)>;
    // Installed once by the entry point; without one the page says that sync
    // is unavailable in this build.
    static void setSyncPageFactory(SyncPageFactory factory);

    // The model, the services, the navigation and the keyboard outlive the view.
    PreferencesView(AppModel& model, const PreferencesServices& services, PreferencesNavigation& navigation,
                    KeyboardPresentation& keyboard, QWidget* parent = nullptr);
    ~PreferencesView() override;

    PreferencesPage shownPage() const { return shown_; }
    // The page's content now in the scrolling area.
    QWidget* pageContent() const;
    PreferencesTab* tab(PreferencesPage page) const { return tabs_[static_cast<std::size_t>(page)]; }
    GeneralPage* generalPage() const { return general_; }
    AboutPage* aboutPage() const { return about_; }
    QWidget* syncPage() const { return sync_; }
    QScrollArea* pageArea() const { return area_; }

private:
    void refresh();
    void showPage(PreferencesPage page);

    AppModel& model_;
    const PreferencesServices& services_;
    PreferencesNavigation& navigation_;
    KeyboardPresentation& keyboard_;
    std::array<PreferencesTab*, 3> tabs_{};
    // Each page's content in its column, built when the page is first shown.
    std::array<QWidget*, 3> holders_{};
    QScrollArea* area_;
    GeneralPage* general_ = nullptr;
    QWidget* sync_ = nullptr;
    AboutPage* about_ = nullptr;
    PreferencesPage shown_ = PreferencesPage::general;
    Subscription modelChanges_;
    Subscription pageChanges_;
    KeyboardPresentation::Observation keyboardChanges_;
};

} // namespace lorvo
