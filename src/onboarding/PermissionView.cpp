// SPDX-License-Identifier: MIT
#include "onboarding/PermissionView.h"

#include "ui/kit/Buttons.h"
#include "ui/kit/CardFrame.h"
#include "ui/kit/Controls.h"
#include "ui/kit/KeyboardLayoutView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/ViewText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace lorvo {
namespace {

using Look = PermissionContent;

QLabel* label(std::string_view value, const FontToken& font, const PaletteColor& ink, bool wraps = false) {
    QLabel* made = plainLabel(viewText(value), KitStyle::font(font), ink, nullptr);
    if (wraps) {
        // As many lines as the text needs at the column's width, never cut.
        made->setWordWrap(true);
        made->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }
    return made;
}

// The line between two rows of the settings card: the separator at reduced
// opacity, starting 14 points in.
class Divider final : public QWidget {
public:
    static constexpr double leadingPadding = 14;
    static constexpr double opacity = 0.35;

    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRectF(leadingPadding, 0, width() - leadingPadding, 1),
                         KitStyle::color(Palette::separator, opacity));
    }
};

// The board of the first built-in layer: a picture that follows the input
// source and the keyboard shape and lets clicks pass.
QWidget* demoKeyboard(KeyboardPresentation& keyboard) {
    KeyboardViewInputs inputs;
    if (const std::optional<Layer> layer = Look::demoLayer()) {
        inputs.mappings = layer->mappings;
        if (layer->trigger) inputs.triggerKey = layer->trigger->key;
    }
    inputs.width = Look::keyboardWidth;
    auto* board = new KeyboardLayoutView(keyboard, std::move(inputs));
    board->setAttribute(Qt::WA_TransparentForMouseEvents);
    return board;
}

} // namespace

OnboardingSettingRow::OnboardingSettingRow(const std::string& title, std::function<void(bool on)> onFlip,
                                           QWidget* parent)
    : QWidget(parent), switch_(new AppSwitch(title)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    row->addWidget(label(title, {13, FontWeight::regular}, Palette::textPrimary));
    // The spacer keeps at least 10 points, with the stack's spacing on both sides.
    row->addSpacerItem(new QSpacerItem(30, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(switch_);
    setMinimumHeight(static_cast<int>(Look::rowMinimumHeight));
    QObject::connect(switch_, &QAbstractButton::toggled, this, [onFlip = std::move(onFlip)](bool on) { onFlip(on); });
}

void OnboardingSettingRow::setOn(bool on) {
    const QSignalBlocker quiet(switch_);
    switch_->setOn(on);
}

bool OnboardingSettingRow::isOn() const { return switch_->isOn(); }

PermissionView::PermissionView(AppModel& model, KeyboardPresentation& keyboard, const SwitchServices& services,
                               std::function<void()> onOpenSettings, std::function<void()> onOpenEditor,
                               QWidget* parent)
    : QWidget(parent), content_(model, services), onOpenSettings_(std::move(onOpenSettings)),
      onOpenEditor_(std::move(onOpenEditor)) {
    fillBackground(*this, Palette::windowBackground);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, KitStyle::color(Palette::textPrimary));
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(static_cast<int>(Look::sidePadding), static_cast<int>(Look::topPadding),
                               static_cast<int>(Look::sidePadding), static_cast<int>(Look::bottomPadding));
    column->setSpacing(static_cast<int>(Look::spacing));
    // The view is 520 wide and as tall as its texts need at that width.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new AppMark(Look::markSize));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(label(Look::welcome, {22, FontWeight::semibold, FontDesign::rounded}, Palette::textPrimary));
    titles->addWidget(label(Look::subtitle, {13, FontWeight::regular}, Palette::textSecondary));
    header->addLayout(titles);
    header->addStretch(1);
    column->addLayout(header);

    auto* demo = new QVBoxLayout;
    demo->setSpacing(12);
    auto* demoTitle = new QHBoxLayout;
    demoTitle->addWidget(label(Look::demoTitle, {12, FontWeight::semibold}, Palette::textPrimary));
    demoTitle->addStretch(1);
    demoTitle->addWidget(label(Look::demoArrows, {13, FontWeight::regular}, Palette::textSecondary));
    demo->addLayout(demoTitle);
    keyboard_ = demoKeyboard(keyboard);
    demo->addWidget(keyboard_);
    demo->addWidget(label(Look::demoFooter, {11, FontWeight::regular}, Palette::textSecondary, true));
    column->addLayout(demo);

    auto* permission = new CardFrame(Look::cardRadius);
    auto* card = new QVBoxLayout(permission);
    const int cardPadding = static_cast<int>(Look::cardPadding);
    card->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    card->setSpacing(12);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new SymbolView(std::string(Look::permissionSymbol), 14, KitStyle::color(Palette::textPrimary)));
    title->addWidget(label(Look::permissionTitle, {14, FontWeight::semibold}, Palette::textPrimary));
    title->addStretch(1);
    card->addLayout(title);
    card->addWidget(label(content_.instruction(), {13, FontWeight::regular}, Palette::textSecondary, true));
    openSettings_ = new QPushButton(viewText(Look::openSettings));
    RoundedActionStyle::apply(*openSettings_, true);
    QObject::connect(openSettings_, &QPushButton::clicked, this, [this] {
        if (onOpenSettings_) onOpenSettings_();
    });
    // The editor works without input access: its layers are set up now and
    // take effect once access is ready.
    editLayers_ = new QPushButton(viewText(Look::editLayers));
    RoundedActionStyle::apply(*editLayers_, false);
    QObject::connect(editLayers_, &QPushButton::clicked, this, [this] {
        if (onOpenEditor_) onOpenEditor_();
    });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(openSettings_);
    buttons->addWidget(editLayers_);
    buttons->addStretch(1);
    card->addLayout(buttons);
    column->addWidget(permission);

    auto* settings = new QVBoxLayout;
    settings->setSpacing(6);
    settings->addWidget(label(Look::optional, {11, FontWeight::semibold}, Palette::textSecondary));
    auto* rowsCard = new CardFrame(Look::cardRadius);
    auto* rows = new QVBoxLayout(rowsCard);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // A flip is answered by reading the state back: a change that failed puts the switch back.
    loginRow_ = new OnboardingSettingRow(content_.loginRowTitle(), [this](bool) {
        content_.flipLaunchAtLogin();
        refresh();
    });
    rows->addWidget(loginRow_);
    if (content_.showsUpdatesRow()) {
        rows->addWidget(new Divider);
        updatesRow_ = new OnboardingSettingRow(std::string(Look::updatesRowTitle), [this](bool on) {
            content_.setChecksForUpdates(on);
            refresh();
        });
        rows->addWidget(updatesRow_);
    }
    settings->addWidget(rowsCard);
    column->addLayout(settings);

    privacyNote_ = label(content_.privacyNote(), {11, FontWeight::regular}, Palette::textTertiary, true);
    column->addWidget(privacyNote_);

    modelChanges_ = model.observeChanges([this] { refresh(); });
    refresh();
}

void PermissionView::refresh() {
    loginRow_->setOn(content_.launchesAtLogin());
    if (updatesRow_) updatesRow_->setOn(content_.checksForUpdates());
    const QString note = viewText(content_.privacyNote());
    if (privacyNote_->text() != note) privacyNote_->setText(note);
}

} // namespace lorvo
