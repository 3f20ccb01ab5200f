// SPDX-License-Identifier: MIT
#pragma once

#include "editor/EditorRootState.h"
#include "platform/Subscription.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace lorvo {

class AppModel;
class KeyboardPresentation;
class LayerList;
class LayersPage;

// The whole content of the editor window: the sidebar beside the layer page,
// both swapped for a profile's history while it is shown, and the one alert
// that shows the model's error message, whatever raised it.
class LayerEditorView : public QWidget {
public:
    static constexpr int minimumWidth = 1080;
    static constexpr int minimumHeight = 620;
    static constexpr int sidebarWidth = 220;
    static constexpr int margin = 12;
    static constexpr int gap = 8;

    // What the history page is built from; its close action returns to the page.
    struct HistoryPage {
        AppModel& model;
        UUID profileID;
        std::function<void()> close;
        ProfileHistorySnapshot history;
    };
    using HistoryPageFactory = std::function<QWidget*(const HistoryPage& page)>;
    // The history browser, installed by the application once it has one;
    // without it the sidebar offers no history. A view keeps the factory it
    // was built with.
    static void setHistoryPageFactory(HistoryPageFactory factory);

    LayerEditorView(AppModel& model, KeyboardPresentation& keyboard, std::function<void()> onOpenSettings,
                    QWidget* parent = nullptr);
    ~LayerEditorView() override;

    const EditorRootState& state() const { return state_; }
    void openHistory(const UUID& profileID);
    void closeHistory();
    LayerList* sidebar() const { return sidebar_; }
    LayersPage* page() const { return page_; }
    QWidget* historyPage() const { return historyPage_; }
    QMessageBox* alert() const { return alert_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showHistory();
    void slideIn(QWidget& page);
    void refreshAlert();

    AppModel& model_;
    EditorRootState state_;
    HistoryPageFactory historyFactory_;
    Subscription modelChanges_;
    QWidget* row_ = nullptr;
    LayerList* sidebar_ = nullptr;
    LayersPage* page_ = nullptr;
    QPointer<QWidget> historyPage_;
    QPointer<QMessageBox> alert_;
};

} // namespace lorvo
