// SPDX-License-Identifier: MIT
#include "windows/MenuPanelView.h"

#include "app/ApplicationIcon.h"
#include "editing/AppModel.h"
#include "editing/SelectProfile.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/ControlPainting.h"
#include "ui/kit/Controls.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/Motion.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/ViewText.h"
#include "windows/LayerPreviewView.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace lorvo {
namespace {

using Look = MenuPanelContent;

// The measures in Look are doubles while Qt's layouts and fixed sizes take ints. lround goes to
// the nearest whole number and takes halves away from zero, so 2.5 would become 3.
int points(double value) { return static_cast<int>(std::lround(value)); }

// The label is made without a parent; it belongs to the widget whose layout it is added to. An ink
// of none leaves the palette alone, as the app's name in the header does.
QLabel* panelLabel(const QString& text, double size, FontWeight weight, std::optional<PaletteColor> ink) {
    auto* label = new QLabel(text);
    // A QLabel left to itself guesses whether its text is rich text, so a text with tags in it
    // would be drawn as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(KitStyle::font(size, weight));
    if (ink) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, KitStyle::color(*ink));
        label->setPalette(palette);
    }
    return label;
}

// A symbol image in a box of its own, in one colour; decoration only.
class SymbolBox final : public QWidget {
public:
    // The symbol's name is copied and the colour worked out once, here; a box is replaced rather
    // than changed when it should look different.
    SymbolBox(std::string_view symbol, double size, const PaletteColor& ink)
        : symbol_(symbol), size_(size), color_(KitStyle::color(ink)) {
        setFixedSize(sizeHint());
        ControlPainting::hideFromAccessibility(*this);
    }
    // One point of air on each side of the symbol: the checkmark of 10 gets a box of 12 by 12, the
    // warning sign of 13 one of 15 by 15.
    QSize sizeHint() const override { return {points(size_ + 2), points(size_ + 2)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolImages::paint(painter, rect(), symbol_, size_, color_);
    }

private:
    std::string symbol_;
    double size_;
    QColor color_;
};

// The update notice's green dot.
class Dot final : public QWidget {
public:
    Dot() {
        setFixedSize(points(Look::updateDotSize), points(Look::updateDotSize));
        ControlPainting::hideFromAccessibility(*this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KitStyle::color(Palette::success));
        // The ellipse fills the widget's rectangle, so the dot is round only because the
        // constructor fixes equal sides.
        painter.drawEllipse(QRectF(rect()));
    }
};

} // namespace

// MARK: MenuButton

MenuButton::MenuButton(const std::string& title, bool fillsWidth, QWidget* parent) : QAbstractButton(parent) {
    // The same short ease-out with or without Reduce Motion.
    hover_ = new HoverTracker(*this, Motion::hover.duration);
    setText(QString::fromStdString(title));
    setFont(KitStyle::font(Look::buttonFontSize, FontWeight::medium));
    // Focus comes by the Tab key and not by a click, so pressing the button with the mouse does
    // not leave the focus ring on it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(fillsWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MenuButton::sizeHint() const {
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    return {static_cast<int>(std::ceil(textWidth + 2 * Look::buttonPadding)), points(Look::buttonHeight)};
}

void MenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // The fill is a blend of the resting and the hover colour by the tracker's current amount, so
    // a repaint in the middle of the fade shows a colour in between.
    ControlPainting::fill(painter, bounds, Look::buttonCornerRadius,
                          ControlPainting::mix(KitStyle::color(Palette::controlFill),
                                               KitStyle::color(Palette::controlHover), hover_->amount()));
    painter.setFont(font());
    painter.setPen(KitStyle::color(Palette::textPrimary));
    const QRectF textRect = bounds.adjusted(Look::buttonPadding, 0, -Look::buttonPadding, 0);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, textRect.width()));
    if (hasFocus()) {
        painter.setPen(QPen(KitStyle::color(Palette::accent, 0.6), 1));
        painter.setBrush(Qt::NoBrush);
        // The outline is one wide and centred on its path. Moved in by half a point it lies wholly
        // inside the widget; on the bare bounds its outer half would be cut off.
        painter.drawPath(ControlPainting::rounded(bounds.adjusted(0.5, 0.5, -0.5, -0.5), Look::buttonCornerRadius));
    }
}

// MARK: Card

// The Accessibility card or a problem card: the warning label, the text and
// the one button.
class MenuPanelView::Card final : public QWidget {
public:
    // The card is built once with empty texts, and present fills it for whichever kind of card is
    // due. The layouts take over the child widgets, so the raw pointers kept here live as long as
    // the card.
    Card() {
        column_ = new QVBoxLayout(this);
        column_->setSpacing(points(Look::cardSpacing));
        auto* labelRow = new QHBoxLayout;
        labelRow->setContentsMargins(0, 0, 0, 0);
        labelRow->setSpacing(6);
        labelRow->addWidget(new SymbolBox(MenuPanelCard::symbol, Look::cardLabelFontSize, Palette::warning));
        label_ = panelLabel({}, Look::cardLabelFontSize, FontWeight::medium, Palette::warning);
        labelRow->addWidget(label_, 1);
        column_->addLayout(labelRow);
        body_ = panelLabel({}, Look::cardBodyFontSize, FontWeight::medium, Palette::textSecondary);
        // With wrapping the body's height depends on its text, which is why refresh asks for a new
        // layout after it has presented a card.
        body_->setWordWrap(true);
        column_->addWidget(body_);
        button_ = new PrimaryButton("");
        auto* buttonRow = new QHBoxLayout;
        buttonRow->setContentsMargins(0, points(Look::cardButtonTopPadding), 0, 0);
        buttonRow->addWidget(button_);
        // The stretch takes up the rest of the row, so the button keeps its own width instead of
        // spanning the card.
        buttonRow->addStretch(1);
        column_->addLayout(buttonRow);
    }

    // The side margins are set on every call because the same layout serves both kinds of card,
    // and the padding of the one shown before would otherwise stay.
    void present(const MenuPanelCard& card, double sidePadding) {
        column_->setContentsMargins(points(sidePadding), 0, points(sidePadding), 0);
        label_->setText(QString::fromStdString(card.label));
        body_->setText(QString::fromStdString(card.body));
        button_->setText(QString::fromStdString(card.buttonTitle));
        button_->updateGeometry();
    }
    PrimaryButton& button() const { return *button_; }

private:
    QVBoxLayout* column_;
    QLabel* label_;
    QLabel* body_;
    PrimaryButton* button_;
};

// MARK: MenuPanelView

MenuPanelView::MenuPanelView(AppModel& model, KeyboardPresentation& keyboard, MenuPanelActions actions,
                             Services services, QWidget* parent)
    : QWidget(parent), model_(model), keyboard_(keyboard), actions_(std::move(actions)),
      services_(std::move(services)) {
    // The width is fixed, so only the height follows the content. Of the 460 points the side
    // margins leave 432 for the sections.
    setFixedWidth(points(Look::width));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(points(Look::horizontalPadding), points(Look::verticalPadding),
                               points(Look::horizontalPadding), points(Look::verticalPadding));
    column->setSpacing(points(Look::spacing));

    // The header: the mark, the name over the status, the switch.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(points(Look::headerPadding), 0, points(Look::headerPadding), 0);
    header->setSpacing(points(Look::headerSpacing));
    mark_ = new AppMark(Look::markSize);
    header->addWidget(mark_);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(
        panelLabel(QString::fromStdString(services_.appName), Look::titleFontSize, FontWeight::semibold, std::nullopt));
    status_ = panelLabel({}, Look::statusFontSize, FontWeight::medium, Palette::textTertiary);
    titles->addWidget(status_);
    header->addLayout(titles);
    header->addStretch(1);
    switch_ = new AppSwitch("Enable " + services_.appName);
    // Clicked carries the new state of the switch and is sent for a user's press, not when code
    // sets the state. The handler redraws nothing itself: the panel follows through the model's
    // change observer registered below.
    QObject::connect(switch_, &QAbstractButton::clicked, this,
                     [this](bool on) { MenuPanelContent::setEnabled(model_, on); });
    header->addWidget(switch_);
    column->addLayout(header);

    // One widget serves both the accessibility and the problem card, and its button is connected
    // just once. The handler therefore decides at the time of the click, from content_, and tests
    // accessibility first as refresh does, so that it acts for the card on show.
    card_ = new Card;
    cardButton_ = &card_->button();
    QObject::connect(cardButton_, &QAbstractButton::clicked, this, [this] {
        // Neither button closes the panel.
        if (content_.accessibility) {
            // Calling an empty std::function throws, so this callback and those in actions_ are
            // tested before use.
            if (services_.openAccessHelp) services_.openAccessHelp();
        } else if (content_.problem) {
            model_.reportProblem();
        }
    });
    column->addWidget(card_);

    preview_ = new LayerPreviewView(keyboard_);
    preview_->onChoose = [this](const UUID& layerID) { choose(layerID); };
    preview_->onHover = [this](std::optional<UUID> layerID) {
        // Pointer moves that stay on the same layer end here, and so does a repeated none; only a
        // real change rebuilds the preview.
        if (previewState_.hoveredLayerID == layerID) return;
        previewState_.hoveredLayerID = layerID;
        refreshPreview();
    };
    column->addWidget(preview_);

    profiles_ = new QWidget;
    // The heading is the first item of this layout and stays for good. presentProfiles removes and
    // appends only the rows behind it.
    profileList_ = new QVBoxLayout(profiles_);
    profileList_->setContentsMargins(0, 0, 0, 0);
    profileList_->setSpacing(points(Look::profilesSpacing));
    QLabel* heading = panelLabel(viewText(Look::profilesHeading), Look::profilesHeadingFontSize, FontWeight::semibold,
                                 Palette::textSecondary);
    heading->setContentsMargins(points(Look::headerPadding), 0, 0, points(Look::profilesHeadingBottomPadding));
    profileList_->addWidget(heading);
    column->addWidget(profiles_);

    update_ = new QWidget;
    auto* update = new QHBoxLayout(update_);
    update->setContentsMargins(0, 0, 0, 0);
    update->setSpacing(points(Look::updateSpacing));
    update->addWidget(new Dot);
    updateText_ = panelLabel({}, Look::updateFontSize, FontWeight::regular, Palette::textPrimary);
    update->addWidget(updateText_);
    update->addStretch(1);
    updateButton_ = new PrimaryButton(std::string(Look::viewUpdate));
    QObject::connect(updateButton_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onViewUpdate) actions_.onViewUpdate();
    });
    update->addWidget(updateButton_);
    column->addWidget(update_);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(points(Look::footerSpacing));
    // The order of this table is the order on screen and the index that footerButton takes: 0
    // edits the layers, 1 opens the settings, 2 quits. Each entry names its callback by a pointer
    // to member, so one loop can connect them all.
    const struct {
        std::string_view title;
        bool fillsWidth;
        std::function<void()> MenuPanelActions::*action;
    } buttons[] = {{Look::editLayers, true, &MenuPanelActions::onOpenEditor},
                   {Look::settings, false, &MenuPanelActions::onOpenPreferences},
                   {Look::quit, false, &MenuPanelActions::onQuit}};
    for (const auto& entry : buttons) {
        auto* button = new MenuButton(std::string(entry.title), entry.fillsWidth);
        // The member pointer is copied into the lambda because the table is gone when the
        // constructor returns. The callback itself is looked up in actions_ at the time of the
        // click.
        QObject::connect(button, &QAbstractButton::clicked, this, [this, action = entry.action] {
            if (actions_.*action) (actions_.*action)();
        });
        // Edit layers alone gets a stretch, which together with its expanding size policy gives it
        // all the width the other two leave.
        footer->addWidget(button, entry.fillsWidth ? 1 : 0);
        footer_.push_back(button);
    }
    column->addLayout(footer);

    // The observers are registered after all widgets exist, since refresh touches every section.
    // Without an update controller there is no second subscription, and refresh passes a null
    // status on.
    modelChanges_ = model_.observeChanges([this] { refresh(); });
    if (services_.updates) updateChanges_ = services_.updates->observeChanges([this] { refresh(); });
    // The status, card, preview, profiles and update notice have been built empty; this first call
    // fills or hides them.
    refresh();
}

// Builds the whole content anew and then pushes it into the widgets, which are kept. previewState_
// is handed in rather than reset, so the chosen and the hovered layer outlast every redraw.
void MenuPanelView::refresh() {
    content_ = MenuPanelContent::make(
        model_, services_.updates ? &services_.updates->status() : nullptr, services_.appName, previewState_, keyboard_,
        [](std::string_view bundleID) { return ApplicationIcon::cachedIcon(bundleID) != nullptr; });
    // Dimmed through an effect only while it is dimmed: the mark at full
    // strength is drawn as it is.
    if (content_.markOpacity < 1) {
        // An effect already in place is reused and only gets the new opacity. The mark owns its
        // effect, and setting null further down deletes it.
        auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(mark_->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(mark_);
            mark_->setGraphicsEffect(effect);
        }
        effect->setOpacity(content_.markOpacity);
    } else if (mark_->graphicsEffect()) {
        mark_->setGraphicsEffect(nullptr);
    }
    status_->setText(QString::fromStdString(content_.statusLine));
    {
        // The blocker lives to the end of this inner block. Without it, a signal sent by setOn
        // could be taken for a press and write the state back to the model.
        const QSignalBlocker quiet(switch_);
        switch_->setOn(content_.switchOn);
    }
    switch_->setEnabled(content_.switchEnabled);

    // A reference into content_, not a copy; the accessibility card wins where there is one.
    const std::optional<MenuPanelCard>& card = content_.accessibility ? content_.accessibility : content_.problem;
    card_->setVisible(card.has_value());
    // A problem card is inset by 8 points, the accessibility card by none. The test looks at
    // problem, so it counts on the content holding just one of the two.
    if (card) card_->present(*card, content_.problem ? Look::problemCardPadding : 0);

    preview_->setVisible(content_.preview.has_value());
    if (content_.preview) preview_->present(*content_.preview);

    profiles_->setVisible(!content_.profiles.empty());
    // Called with an empty list too: the old rows then go, and shownRows_ stays in step with what
    // the hidden section holds.
    presentProfiles(content_.profiles);

    update_->setVisible(content_.update.has_value());
    updateText_->setText(QString::fromStdString(content_.update.value_or("")));
    // Sections whose content changed tell the panel their new height now, so
    // that the size read on the next turn is the new one.
    for (QWidget* section : {static_cast<QWidget*>(card_), static_cast<QWidget*>(preview_), profiles_, update_})
        section->updateGeometry();
    // Lays the sections out at once instead of on the posted layout request, so a height read
    // right after refresh already fits the new content.
    if (layout()) layout()->activate();
}

// The short way for a hover: only the preview is remade, while content_ keeps the one from the
// last full refresh. If there is none, nothing is done here, as showing and hiding the section is
// left to refresh.
void MenuPanelView::refreshPreview() {
    const std::optional<LayerPreview> preview =
        LayerPreview::make(model_, previewState_, keyboard_,
                           [](std::string_view bundleID) { return ApplicationIcon::cachedIcon(bundleID) != nullptr; });
    if (preview) preview_->present(*preview);
}

// A choice that LayerPreview turns down causes neither a redraw nor a callback. Otherwise the
// redraw comes first, so that whoever hears onPreviewChange finds the new content in place.
void MenuPanelView::choose(const UUID& layerID) {
    if (!LayerPreview::choose(previewState_, layerID)) return;
    refresh();
    if (actions_.onPreviewChange) actions_.onPreviewChange();
}

void MenuPanelView::presentProfiles(const std::vector<MenuPanelProfileRow>& rows) {
    // refresh runs on every change of the model, most often with the same profiles. Equal rows
    // keep their widgets; a single new name, selection or order rebuilds the list.
    if (rows == shownRows_) return;
    shownRows_ = rows;
    // The clicked row may be among them: it goes once its click is done.
    for (SidebarRow* row : profileRows_) {
        // Taken out of the layout and hidden, the old row no longer counts towards the height. It
        // is deleted later because a click on it can change the model and so lead back here while
        // the row is still sending its signal.
        profileList_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    // The pointers are dropped now, so profileRows never hands out a row that is waiting to be
    // deleted.
    profileRows_.clear();
    for (const MenuPanelProfileRow& entry : rows) {
        QWidget* check = entry.isSelected
                             ? new SymbolBox(Look::checkmarkSymbol, Look::checkmarkSize, Palette::textPrimary)
                             : nullptr;
        auto* row = new SidebarRow(entry.name, nullptr, check);
        row->setSelected(entry.isSelected);
        row->setRowHeight(Look::profileRowHeight);
        row->setCornerRadius(Look::profileRowCornerRadius);
        // The row does not close the panel; a profile removed meanwhile is refused by the store.
        QObject::connect(row, &QAbstractButton::clicked, this, [this, id = entry.id] {
            // Only the id is filled in, and everything else keeps its default. The lambda holds
            // its own copy of the id, since the entry belongs to a list that the next refresh
            // replaces.
            Profile profile;
            profile.id = id;
            selectProfile(profile, model_);
        });
        profileList_->addWidget(row);
        profileRows_.push_back(row);
    }
}

} // namespace lorvo
