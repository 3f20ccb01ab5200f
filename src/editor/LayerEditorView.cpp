// SPDX-License-Identifier: MIT
#include "editor/LayerEditorView.h"

#include "editing/AppModel.h"
#include "editor/LayerList.h"
#include "editor/LayersPage.h"
#include "ui/kit/Alerts.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/LongWords.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ReduceMotion.h"
#include "ui/kit/WindowPanel.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

namespace lorvo {

namespace {

// Lays out the editor as a sidebar panel beside the layer page, with a history page that can take
// the place of both and an alert for failures. Opening or closing history first changes state_,
// then showHistory() brings the widgets in line with it. Model changes lead to refreshAlert() in
// the same way. The factory for history pages is one shared slot, created on first use; each view
// copies it when constructed.
LayerEditorView::HistoryPageFactory& historyFactory() {
    static LayerEditorView::HistoryPageFactory factory;
    return factory;
}

} // namespace

// Has to be called before a view is constructed: views that exist already keep the factory they
// copied.
void LayerEditorView::setHistoryPageFactory(HistoryPageFactory factory) { historyFactory() = std::move(factory); }

LayerEditorView::LayerEditorView(AppModel& model, KeyboardPresentation& keyboard, std::function<void()> onOpenSettings,
                                 QWidget* parent)
    : QWidget(parent), model_(model), state_(model), historyFactory_(historyFactory()) {
    setObjectName(QStringLiteral("layerEditorView"));
    setMinimumSize(minimumWidth, minimumHeight);
    fillBackground(*this, Palette::windowBackground);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Highlight, KitStyle::color(Palette::selectionFill));
    setPalette(palette);

    row_ = new QWidget(this);
    row_->setObjectName(QStringLiteral("editorRow"));
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    LayerList::Actions actions{std::move(onOpenSettings), {}};
    // With no factory the action stays empty, so the sidebar is handed nothing to open history
    // with.
    if (historyFactory_) actions.openHistory = [this](const UUID& id) { openHistory(id); };
    sidebar_ = new LayerList(model, keyboard, std::move(actions));
    auto* panel = new WindowPanel(sidebar_, row_);
    panel->setFixedWidth(sidebarWidth);
    auto* sidebarColumn = new QHBoxLayout;
    sidebarColumn->setContentsMargins(margin, margin, 0, margin);
    sidebarColumn->addWidget(panel);
    layout->addLayout(sidebarColumn);
    layout->addSpacing(gap);
    page_ = new LayersPage(model, keyboard, row_);
    layout->addWidget(page_, 1);

    // The refresh waits for the event loop, so no message box is opened in the middle of the
    // model's change notification. Using this view as the timer's context cancels a pending
    // refresh if the view is destroyed first.
    modelChanges_ = model_.observeChanges([this] { QTimer::singleShot(0, this, [this] { refreshAlert(); }); });
    // Coming back to the application redraws everything: the frontmost
    // application and the key legends may have changed meanwhile.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) state_.applicationDidBecomeActive();
    });
    // The model may hold a message from before this view began to observe it.
    refreshAlert();
}

LayerEditorView::~LayerEditorView() = default;

// The row and the history page lie on top of each other outside any layout, so both are sized
// here.
void LayerEditorView::resizeEvent(QResizeEvent* event) {
    row_->setGeometry(rect());
    if (historyPage_) historyPage_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void LayerEditorView::openHistory(const UUID& profileID) {
    state_.openHistory(profileID);
    showHistory();
}

void LayerEditorView::closeHistory() {
    state_.closeHistory();
    showHistory();
}

// The history page stands in for the sidebar and the layer page, which take
// no clicks, focus or shortcuts meanwhile. A page for another profile is a
// new page with fresh state.
void LayerEditorView::showHistory() {
    const auto& id = state_.historyProfileID();
    // An existing page survives only if the same profile is still asked for; the comparison uses
    // the id text stored on the page as a property.
    if (historyPage_ &&
        (!id || historyPage_->property("profileID").toString() != QString::fromStdString(id->uuidString()))) {
        // Deletion is deferred because closeHistory() is handed to the page as a callback, so this
        // can run inside the page's own code.
        historyPage_->deleteLater();
        historyPage_ = nullptr;
    }
    row_->setVisible(state_.isPageActive());
    row_->setEnabled(state_.isPageActive());
    // Reached with a page still set when the same profile is opened again: that page is kept, with
    // its state and without a second slide.
    if (!id || historyPage_ || !historyFactory_) return;
    QWidget* page = historyFactory_(HistoryPage{model_, *id, [this] { closeHistory(); }, state_.historySnapshot()});
    if (!page) return;
    page->setParent(this);
    // This tag is what the next call compares with, so it must be written in the same uuidString()
    // form.
    page->setProperty("profileID", QString::fromStdString(id->uuidString()));
    page->setGeometry(rect());
    page->show();
    historyPage_ = page;
    slideIn(*page);
}

// The history page comes in sliding and fading over 0.18 s; at once with
// Reduce Motion on.
void LayerEditorView::slideIn(QWidget& page) {
    const double seconds = EditorRootState::transitionSeconds(ReduceMotion::isOn());
    if (seconds <= 0) return;
    auto* opacity = new QGraphicsOpacityEffect(&page);
    page.setGraphicsEffect(opacity);
    // The animations belong to the page, so closing history halfway through the slide removes them
    // along with it.
    auto* group = new QParallelAnimationGroup(&page);
    auto* fade = new QPropertyAnimation(opacity, "opacity", group);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    auto* slide = new QPropertyAnimation(&page, "pos", group);
    slide->setStartValue(QPoint(int(EditorRootState::historySlide), 0));
    slide->setEndValue(QPoint(0, 0));
    for (QPropertyAnimation* animation : {fade, slide}) {
        // Qt counts in milliseconds: 0.18 s becomes 180.
        animation->setDuration(int(seconds * 1000));
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        group->addAnimation(animation);
    }
    // The finished page draws without the effect, which would cost every repaint.
    connect(group, &QAbstractAnimation::finished, &page, [&page] { page.setGraphicsEffect(nullptr); });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// One alert for every failure of the editor: shown while the model holds a
// message, and closing it in any way clears the message.
void LayerEditorView::refreshAlert() {
    // A message that changes while the alert is open is written into the same box, so alerts do
    // not pile up.
    if (alert_) {
        setAlertMessage(*alert_, state_.alertMessage());
        return;
    }
    if (!state_.showsAlert()) return;
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("errorAlert"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(viewText(EditorRootState::alertTitle));
    box->setTextFormat(Qt::PlainText);
    box->setText(viewText(EditorRootState::alertTitle));
    setAlertMessage(*box, state_.alertMessage());
    Alerts::fitToTitle(*box);
    QPushButton* ok = box->addButton(viewText(EditorRootState::alertButton), QMessageBox::RejectRole);
    ok->setObjectName(QStringLiteral("alertOK"));
    box->setEscapeButton(ok);
    connect(box, &QMessageBox::finished, this, [this] {
        // Forgotten before the message is dismissed, so a refresh that follows no longer writes to
        // the closing box and can open a new one if a message is held.
        alert_ = nullptr;
        state_.dismissAlert();
    });
    alert_ = box;
    box->open();
}

} // namespace lorvo
