// SPDX-License-Identifier: MIT
#pragma once

#include "editor/KeyChooser.h"
#include "editor/LayerPageState.h"
#include "platform/Subscription.h"
#include "ui/kit/KeyboardPresentation.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QAction;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace lorvo {

class AppModel;
class ApplicationContextStrip;
class CardFrame;
class ElidedLabel;
class InspectorColumn;
class KeyboardLayoutView;
class KeycapView;
class LayerNameField;
class MappingListView;
class TrackpadView;
class WrappedLabel;

// The editor's main page: the selected layer's header (trigger keycap,
// editable name, how the layer is reached), then in a scrolling column the
// application strip, the reservation card, the drawn keyboard, the trackpad
// picture, the trigger note and the list of mappings; the inspector column
// sits to the right. Every value comes from the model on each
// redraw; redraws are gathered into one per turn of the event loop.
class LayersPage : public QWidget {
public:
    LayersPage(AppModel& model, KeyboardPresentation& keyboard, QWidget* parent = nullptr);
    ~LayersPage() override;

    // Redraws from the model now.
    void refresh();
    KeyboardLayoutView* keyboard() const { return board_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QAction* deselectAction() const { return deselect_; }
    InspectorColumn* inspector() const { return inspector_; }
    ApplicationContextStrip* applicationStrip() const { return strip_; }
    TrackpadView* trackpad() const { return trackpad_; }
    MappingListView* mappingList() const { return list_; }
    // Whether the key chooser of "Add mapping" is open.
    bool isChoosingSource() const { return choosingSource_; }
    KeyChooserPopover* sourceChooser() const { return sourceChooser_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRefresh();
    void commitName(const QString& name);
    QWidget* makeHeader();
    QWidget* makeReservationCard();
    void chooseSource(QWidget* anchor);
    void sizeTrackpad();

    AppModel& model_;
    KeyboardPresentation& keyboard_;
    Subscription modelChanges_;
    KeyboardPresentation::Observation keyboardChanges_;
    bool refreshPending_ = false;
    std::optional<UUID> shownProfileID_;
    std::optional<MappingReservationConflict> shownConflict_;

    KeycapView* keycap_ = nullptr;
    LayerNameField* name_ = nullptr;
    ElidedLabel* subtitle_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    CardFrame* card_ = nullptr;
    WrappedLabel* cardMessage_ = nullptr;
    KeyboardLayoutView* board_ = nullptr;
    QLabel* triggerNote_ = nullptr;
    QAction* deselect_ = nullptr;
    InspectorColumn* inspector_ = nullptr;
    ApplicationContextStrip* strip_ = nullptr;
    QWidget* trackpadRow_ = nullptr;
    TrackpadView* trackpad_ = nullptr;
    MappingListView* list_ = nullptr;
    bool choosingSource_ = false;
    QPointer<KeyChooserPopover> sourceChooser_;
};

} // namespace lorvo
