// SPDX-License-Identifier: MIT
#include "editor/LayersPage.h"

#include "editing/AppModel.h"
#include "editor/ApplicationContextStrip.h"
#include "editor/ColumnHeader.h"
#include "editor/InspectorColumn.h"
#include "editor/KeyChooser.h"
#include "editor/LayerNameField.h"
#include "editor/MappingListState.h"
#include "editor/MappingListView.h"
#include "model/ProfileNames.h"
#include "ui/kit/CardFrame.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/KeyboardLayoutView.h"
#include "ui/kit/KeycapView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ScrollStyle.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/TrackpadView.h"
#include "ui/kit/ViewText.h"
#include "ui/kit/WindowPanel.h"
#include "ui/kit/WrappedLabel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace lorvo {

namespace {

// Builds the layer page once and then keeps it in step with the model. Changes in the model or the
// keyboard presentation only queue refresh(), which rereads the model and pushes new inputs into
// the existing widgets. User input takes the opposite path: the board, the trackpad, the key
// chooser and the name field write to the model and leave it to a later refresh to show the
// outcome. Widgets must therefore exist before the first refresh, which ends the constructor.
constexpr int inspectorWidth = InspectorColumn::width;
constexpr int windowMargin = 12;

} // namespace

LayersPage::LayersPage(AppModel& model, KeyboardPresentation& keyboard, QWidget* parent)
    : QWidget(parent), model_(model), keyboard_(keyboard) {
    setObjectName(QStringLiteral("layersPage"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("pageColumn"));
    fillBackground(*column, Palette::windowBackground);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    // makeHeader() also sets keycap_, name_ and subtitle_, which refresh() uses without a null
    // check.
    columnLayout->addWidget(makeHeader());

    scroll_ = new QScrollArea(column);
    scroll_->setObjectName(QStringLiteral("pageScroll"));
    styleScrollArea(*scroll_);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("pageContent"));
    fillBackground(*content_, Palette::windowBackground);
    auto* stack = new QVBoxLayout(content_);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(24);
    strip_ = new ApplicationContextStrip(model_, content_);
    stack->addWidget(strip_);
    // The card is made as a child of content_, so content_ has to be set before this call.
    stack->addWidget(makeReservationCard());

    board_ = new KeyboardLayoutView(keyboard_, {}, content_);
    board_->setObjectName(QStringLiteral("layerKeyboard"));
    // The click goes to the model alone; the board learns of the new selection when refresh()
    // passes selectedKeys back to it.
    connect(board_, &KeyboardLayoutView::keyClicked, this,
            [this](const QString& name) { model_.selectKey(name.toStdString()); });
    stack->addWidget(board_);

    // The trackpad picture, centred; its width follows the visible width.
    trackpadRow_ = new QWidget(content_);
    auto* trackpadLayout = new QHBoxLayout(trackpadRow_);
    trackpadLayout->setContentsMargins(0, 0, 0, 0);
    trackpad_ = new TrackpadView(keyboard_, model_.controller().scheduler(), trackpadRow_);
    trackpad_->setObjectName(QStringLiteral("layerTrackpad"));
    trackpad_->onSelect = [this](TrackpadGesture gesture) { selectGesture(model_, gesture); };
    // The alignment keeps the picture at the fixed size from sizeTrackpad() and centres it in the
    // row.
    trackpadLayout->addWidget(trackpad_, 0, Qt::AlignHCenter);
    stack->addWidget(trackpadRow_);

    triggerNote_ = plainLabel(QString(), KitStyle::font(TypeScale::caption), Palette::textSecondary, content_);
    triggerNote_->setObjectName(QStringLiteral("triggerNote"));
    triggerNote_->setText(viewText(LayerPageState::triggerNote));
    triggerNote_->setWordWrap(true);
    stack->addWidget(triggerNote_);
    list_ = new MappingListView(model_, content_);
    list_->onAddMapping = [this](QWidget* anchor) { chooseSource(anchor); };
    stack->addWidget(list_);
    stack->addStretch(1);
    // The scroll area takes ownership of content_, which was created without a parent.
    scroll_->setWidget(content_);
    scroll_->viewport()->setAutoFillBackground(false);
    // Installed only now that trackpad_ exists, because a resize of the viewport leads straight to
    // sizeTrackpad().
    scroll_->viewport()->installEventFilter(this);
    columnLayout->addWidget(scroll_, 1);
    // The column takes all the spare width, while the inspector beside it stays fixed.
    row->addWidget(column, 1);

    // The inspector column's place: the inspectors fill it.
    auto* inspector = new QWidget(this);
    inspector->setObjectName(QStringLiteral("inspectorColumn"));
    // The layout below has no left margin and a right margin of windowMargin, so adding that
    // margin here leaves exactly inspectorWidth for the panel.
    inspector->setFixedWidth(inspectorWidth + windowMargin);
    fillBackground(*inspector, Palette::windowBackground);
    auto* inspectorLayout = new QVBoxLayout(inspector);
    inspectorLayout->setContentsMargins(0, windowMargin, windowMargin, windowMargin);
    inspector_ = new InspectorColumn(model_, keyboard_);
    inspectorLayout->addWidget(new WindowPanel(inspector_, inspector));
    row->addWidget(inspector);

    // Escape clears the key or swipe selection, only while there is one.
    deselect_ = new QAction(QStringLiteral("Deselect"), this);
    deselect_->setObjectName(QStringLiteral("deselectAction"));
    deselect_->setShortcut(QKeySequence(Qt::Key_Escape));
    // The shortcut works while the focus is on the page or one of its children, and it needs
    // addAction() to belong to this widget.
    deselect_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(deselect_);
    connect(deselect_, &QAction::triggered, this, [this] {
        // The action's enabled state dates from the last refresh, and the selection may have
        // changed since, so the model is asked again.
        if (canClearPageSelection(model_)) clearPageSelection(model_);
    });

    modelChanges_ = model_.observeChanges([this] { scheduleRefresh(); });
    keyboardChanges_ = keyboard_.observe([this](KeyboardPresentation::Field) { scheduleRefresh(); });
    // The first filling runs directly instead of being queued, so the page has its content as soon
    // as it is constructed.
    refresh();
}

// An open chooser goes first, while the page it reports its closing to still exists.
LayersPage::~LayersPage() { delete sourceChooser_.data(); }

QWidget* LayersPage::makeHeader() {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    keycap_ = new KeycapView({}, content);
    keycap_->setObjectName(QStringLiteral("layerKeycap"));
    row->addWidget(keycap_, 0, Qt::AlignVCenter);

    auto* lines = new QWidget(content);
    auto* linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesLayout->setSpacing(1);
    name_ = new LayerNameField(lines);
    // Only the finished name is connected, so the model does not change while the user is still
    // typing.
    connect(name_, &LayerNameField::editingFinished, this, &LayersPage::commitName);
    linesLayout->addWidget(name_, 0, Qt::AlignLeft);
    subtitle_ = new ElidedLabel(KitStyle::font(TypeScale::label), KitStyle::color(Palette::textTertiary), lines);
    subtitle_->setObjectName(QStringLiteral("layerSubtitle"));
    auto* subtitleRow = new QHBoxLayout;
    // The left margin of 6 equals the name field's horizontal padding, which lines the subtitle up
    // with the name's text.
    subtitleRow->setContentsMargins(6, 0, 0, 0);
    subtitleRow->addWidget(subtitle_, 1);
    linesLayout->addLayout(subtitleRow);
    row->addWidget(lines, 1);

    auto* header = new ColumnHeader(content);
    header->setContentsMargins(24, 12, 24, 0);
    return header;
}

QWidget* LayersPage::makeReservationCard() {
    card_ = new CardFrame(20, content_);
    card_->setObjectName(QStringLiteral("reservationCard"));
    auto* row = new QHBoxLayout(card_);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(10);
    row->addWidget(new SymbolView("exclamationmark.triangle", 13, KitStyle::color(Palette::textSecondary), 0, card_), 0,
                   Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(6);
    QLabel* title = plainLabel(QString(), KitStyle::font(13, FontWeight::medium), Palette::textPrimary, card_);
    title->setText(viewText(LayerPageState::reservationTitle));
    lines->addWidget(title);
    // The message names layers, whose names may be one long word.
    cardMessage_ =
        new WrappedLabel(KitStyle::font(12, FontWeight::medium), KitStyle::color(Palette::textSecondary), card_);
    cardMessage_->setObjectName(QStringLiteral("reservationMessage"));
    lines->addWidget(cardMessage_);
    auto* review = new QPushButton(viewText(LayerPageState::reviewTitle), card_);
    review->setObjectName(QStringLiteral("reviewMapping"));
    review->setFlat(true);
    review->setFont(KitStyle::font(12, FontWeight::medium));
    review->setCursor(Qt::PointingHandCursor);
    review->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; color: %1; }")
                              .arg(KitStyle::color(Palette::selectionFill).name()));
    connect(review, &QPushButton::clicked, this, [this] {
        // Uses the conflict stored by the last refresh, the same one whose message the card shows;
        // without a card it is empty and the click does nothing.
        if (shownConflict_) reviewMapping(model_, *shownConflict_);
    });
    lines->addWidget(review, 0, Qt::AlignLeft);
    row->addLayout(lines, 1);
    return card_;
}

void LayersPage::scheduleRefresh() {
    // Any number of notifications before the timer fires lead to a single refresh.
    if (refreshPending_) return;
    refreshPending_ = true;
    // With the page as context object, Qt drops the queued call if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void LayersPage::refresh() {
    // Reset before anything else, so a change to the model made during this refresh, such as
    // clearing the selected keys below, can queue another one instead of being swallowed.
    refreshPending_ = false;
    // A copy, so the profile used below stays the same even if a later call changes the model.
    const Profile profile = model_.profileStore().manualProfile();
    // Another profile: no key of the old one stays selected.
    if (shownProfileID_ && *shownProfileID_ != profile.id && !model_.selectedKeys().empty()) model_.setSelectedKeys({});
    // Stored after the comparison above. It is empty on the first refresh, so a selection that
    // already exists when the page opens is kept.
    shownProfileID_ = profile.id;

    const Layer layer = model_.selectedLayer();
    const LayerPageState state(profile, layer, keyboard_);
    const LayerPageState::Header header = state.header();
    Keycap keycap = legendKeycap(header.keycapLabel, 40, 40, 13);
    keycap.isRinged = header.isRinged;
    keycap.hasIndicator = header.hasIndicator;
    keycap_->setKeycap(keycap);
    // During an edit the field holds text the model does not have yet, and a refresh caused by
    // something else would overwrite it.
    if (!name_->isEditing()) name_->setText(layer.name);
    name_->setEditable(header.isNameEditable);
    subtitle_->setText(header.subtitle);

    const auto card = state.reservationCard();
    card_->setVisible(card.has_value());
    // Kept for the Review button, which is clicked long after this state object is gone.
    shownConflict_ = card ? std::optional(card->conflict) : std::nullopt;
    if (card) cardMessage_->setText(card->message);
    triggerNote_->setVisible(state.showsTriggerNote());
    // A disabled action does not claim its shortcut, so with nothing selected Escape stays free
    // for others.
    deselect_->setEnabled(canClearPageSelection(model_));

    KeyboardViewInputs inputs;
    inputs.mappings = model_.currentMappings();
    inputs.inherited = model_.inheritedMappings();
    // Copied one by one into the set that the board's inputs hold.
    for (const std::string& key : model_.selectedKeys()) inputs.selectedKeys.insert(key);
    inputs.editingModel = &model_;
    inputs.triggerName = state.keyboardTriggerName();
    // Left unset for a layer without a trigger, where the trigger name is “Base”.
    if (layer.trigger) inputs.triggerKey = layer.trigger->key;
    inputs.isInteractive = true;
    board_->setInputs(std::move(inputs));

    strip_->refresh();
    // The inputs below are set even while the row is hidden, so the picture is current when it
    // appears again.
    trackpadRow_->setVisible(state.showsTrackpad());
    TrackpadInputs swipes;
    swipes.mappings = model_.currentGestures();
    swipes.inherited = model_.inheritedGestures();
    swipes.selected = model_.selectedGesture();
    swipes.showsCaption = true;
    swipes.isSelectable = true;
    trackpad_->setInputs(std::move(swipes));
    // Done on each refresh as well, because the first one can run before the viewport has sent any
    // resize event.
    sizeTrackpad();
    list_->setState(MappingListState(model_, keyboard_));
    // A chooser that is still open follows selections made elsewhere, for example by a click on
    // the board.
    if (sourceChooser_) sourceChooser_->chooser()->setSelection(MappingListState::chooserSelection(model_));
}

void LayersPage::sizeTrackpad() {
    // Rounds down to whole pixels and clamps at 0. A viewport 30 wide gives 0.46 × (30 − 48) =
    // −8.28, which would otherwise become a size of −9.
    const int width =
        std::max(0, static_cast<int>(std::floor(LayerPageState::trackpadWidth(scroll_->viewport()->width()))));
    trackpad_->setFixedSize(width, trackpad_->heightForWidth(width));
}

// The trackpad's width follows the scroll area's visible width.
bool LayersPage::eventFilter(QObject* watched, QEvent* event) {
    // The filter only watches: the resize still reaches the viewport, since the base class does
    // not consume it.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) sizeTrackpad();
    return QWidget::eventFilter(watched, event);
}

// "Add mapping" opens the key chooser of the whole catalogue below the button;
// a key chosen there is selected by the click rule and the chooser closes.
void LayersPage::chooseSource(QWidget* anchor) {
    // Another click on the button while the chooser is open does nothing, so there is one chooser
    // at a time.
    if (sourceChooser_) return;
    // Stays true until the popover object is destroyed, because its destroyed signal is what
    // resets it.
    choosingSource_ = true;
    auto* popover = new KeyChooserPopover(keyboard_, anchor, true);
    popover->setObjectName(QStringLiteral("addMappingChooser"));
    popover->chooser()->setSelection(MappingListState::chooserSelection(model_));
    popover->chooser()->onChoose = [this](const std::string& key) {
        // The key goes to the model first, since it is a reference from the chooser and closing
        // may take the chooser away.
        model_.selectKey(key);
        if (sourceChooser_) sourceChooser_->close();
    };
    // Closed by a choice, a click outside or Escape.
    connect(popover, &QObject::destroyed, this, [this] { choosingSource_ = false; });
    // Stored before present(), so refresh() and the check at the top already know of the chooser
    // when it appears.
    sourceChooser_ = popover;
    popover->present();
}

void LayersPage::commitName(const QString& name) {
    // A copy of the whole layer: only its name is changed below, and the complete layer is then
    // handed back to the model.
    Layer layer = model_.selectedLayer();
    const std::string text = ProfileNames::fitted(name.toStdString());
    // A layer without a trigger keeps its name. The comparison uses the fitted text, so input that
    // fits down to the current name writes nothing, and neither does Escape when the fitted
    // starting name is still the layer's name.
    if (!layer.trigger || text == layer.name) return;
    layer.name = text;
    model_.updateSelectedLayer(layer);
}

// A click on empty space of the page column or the scroll content clears
// the selection: the plain widgets there leave their clicks to their parents,
// so they all end here, once; keys, buttons and the name field take their own.
void LayersPage::mousePressEvent(QMouseEvent* event) {
    // No button is checked, so a right click on empty space clears the selection too. The base
    // class then ignores the event, which lets it travel on to the parent widget.
    clearPageSelection(model_);
    QWidget::mousePressEvent(event);
}

} // namespace lorvo
