// SPDX-License-Identifier: MIT
#include "editor/ApplicationContextStrip.h"

#include "app/ApplicationIcon.h"
#include "editing/AppModel.h"
#include "editor/ApplicationLabelButton.h"
#include "ui/kit/Alerts.h"
#include "ui/kit/ApplicationContextButton.h"
#include "ui/kit/ApplicationIconView.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ReduceMotion.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

namespace lorvo {
namespace {

using S = ApplicationStripState;

// One instance for the process, created on first use with both functions unset. A strip copies it
// when built, so a later setServices reaches only strips built after it.
ApplicationContextStrip::Services& installedServices() {
    static ApplicationContextStrip::Services services;
    return services;
}

} // namespace

void ApplicationContextStrip::setServices(Services services) { installedServices() = std::move(services); }

// Creates the widgets that last as long as the strip; only the chips are replaced later. The
// closing refresh uses the labels, the chip row and the scroll area, so it has to stay after their
// creation.
ApplicationContextStrip::ApplicationContextStrip(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), services_(installedServices()) {
    setObjectName(QStringLiteral("applicationStrip"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(S::lineSpacing));

    auto* row = new QHBoxLayout;
    row->setSpacing(int(S::spacing));
    // The default chip carries no identifier, and a click on it clears the model's application
    // selection. Its selected look is set in refresh, from the model.
    default_ = new ApplicationContextButton(
        std::nullopt, std::string(S::defaultName), true, [this] { model_.setSelectedApplicationID(std::nullopt); },
        this);
    default_->setObjectName(QStringLiteral("defaultContext"));
    row->addWidget(default_, 0, Qt::AlignVCenter);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("applicationChips"));
    scroll_->setAccessibleName(viewText(S::scrollLabel));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The bar is hidden but still holds the range and position that the wheel handling and
    // scrollTo work with.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFixedHeight(int(S::chipsHeight));
    scroll_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row keeps its own width instead of being fitted to the viewport; the part that does not
    // fit is what can be scrolled.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    chipsRow_ = new QWidget;
    chipsRow_->setAutoFillBackground(false);
    chipsLayout_ = new QHBoxLayout(chipsRow_);
    chipsLayout_->setContentsMargins(0, 3, 0, 3);
    chipsLayout_->setSpacing(int(S::spacing));
    // The row widget takes the size its layout asks for, so it grows and shrinks as chips are
    // added and removed.
    chipsLayout_->setSizeConstraint(QLayout::SetFixedSize);
    scroll_->setWidget(chipsRow_);
    // Wheel events are filtered at the viewport, before the scroll area handles them itself.
    scroll_->viewport()->installEventFilter(this);
    row->addWidget(scroll_, 1);

    add_ = new ApplicationLabelButton(
        {std::string(S::addSymbol), std::string(S::addTitle), 12, 5, 12, 10, 12, &Palette::textSecondary}, this);
    add_->setObjectName(QStringLiteral("addApplication"));
    add_->setEnabled(static_cast<bool>(services_.picker));
    connect(add_, &QAbstractButton::clicked, this, [this] { showPicker(); });
    row->addWidget(add_, 0, Qt::AlignVCenter);
    stack->addLayout(row);

    auto* line = new QHBoxLayout;
    line->setSpacing(int(S::spacing));
    context_ = new ElidedLabel(KitStyle::font(TypeScale::caption), KitStyle::color(Palette::textTertiary), this);
    context_->setObjectName(QStringLiteral("contextLine"));
    line->addWidget(context_, 1);
    line->addSpacing(8);
    activeIcon_ = new ApplicationIconView(14, this);
    activeIcon_->setAccessibleName(QString());
    line->addWidget(activeIcon_, 0, Qt::AlignVCenter);
    active_ = plainLabel(QString(), KitStyle::font(TypeScale::caption), Palette::textTertiary, this);
    active_->setObjectName(QStringLiteral("activeLine"));
    // Its own width, up to a third of the strip: the context line keeps the rest.
    active_->setMaximumWidth(320);
    line->addWidget(active_, 0, Qt::AlignVCenter);
    stack->addLayout(line);

    scrollAnimation_ = new QVariantAnimation(this);
    scrollAnimation_->setEasingCurve(easeOutCurve());
    connect(scrollAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { scroll_->horizontalScrollBar()->setValue(value.toInt()); });
    refresh();
}

ApplicationContextStrip::~ApplicationContextStrip() = default;

// The strip only scrolls sideways, so the common vertical wheel moves it too
// (down towards its end). A turn it cannot follow, at its start or its end,
// goes on to the page around it.
bool ApplicationContextStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched != scroll_->viewport() || event->type() != QEvent::Wheel) return QWidget::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint angle = wheel->angleDelta();
    // Only a mainly vertical turn is redirected: (0, 120) is taken, while (120, 30) and an equal
    // (60, 60) are left to the scroll area.
    if (std::abs(angle.y()) <= std::abs(angle.x())) return false;
    QScrollBar* bar = scroll_->horizontalScrollBar();
    const int before = bar->value();
    // A copy of the turn without its sideways part. It is sent straight to the bar, so it does not
    // pass through this viewport filter again.
    QWheelEvent sideways(wheel->position(), wheel->globalPosition(), QPoint(0, wheel->pixelDelta().y()),
                         QPoint(0, angle.y()), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                         wheel->source(), wheel->pointingDevice());
    QCoreApplication::sendEvent(bar, &sideways);
    // sendEvent returns after the bar has handled the event, so the two values can be compared at
    // once.
    if (bar->value() == before) return false;
    // A scroll animation still running would overwrite the wheel's position with its next step.
    scrollAnimation_->stop();
    wheel->accept();
    return true;
}

bool ApplicationContextStrip::isScrolling() const { return scrollAnimation_->state() == QAbstractAnimation::Running; }

// Reads the whole display from the model into one state value and applies it. The chips are
// brought up to date before a scroll is requested, because scrollTo looks its target up among
// them.
void ApplicationContextStrip::refresh() {
    std::optional<FrontmostApplication> frontmost;
    if (const auto id = model_.frontmostApplicationID()) {
        frontmost = FrontmostApplication{*id, std::nullopt};
        if (services_.applicationName) frontmost->name = services_.applicationName(*id);
    }
    const S state(model_, frontmost);
    default_->setSelected(state.isDefaultSelected());
    rebuildChips(state.chips());
    context_->setText(state.contextLine());
    const bool showsActive = state.activeLine().has_value();
    active_->setVisible(showsActive);
    // Its icon only when it has one: no placeholder stands in for it here.
    activeIcon_->setVisible(showsActive && ApplicationIcon::cachedIcon(*state.activeApplicationID()) != nullptr);
    if (showsActive) {
        active_->setText(QString::fromStdString(*state.activeLine()));
        // The full name is there on hover when it does not fit.
        const QString elided = active_->fontMetrics().elidedText(active_->text(), Qt::ElideRight, 320);
        active_->setText(elided);
        active_->setToolTip(elided == QString::fromStdString(*state.activeLine())
                                ? QString()
                                : QString::fromStdString(*state.activeLine()));
        activeIcon_->setApplication(*state.activeApplicationID());
    }

    // A newer request replaces one still waiting, so only the latest target is scrolled to.
    if (auto request = scroller_.observe(model_, ReduceMotion::isOn())) {
        // After the new chips are laid out.
        pendingScroll_ = std::move(request);
        // Several refreshes in one turn of the event loop queue several calls. The first to run
        // takes the request and clears it, and the others find nothing. With the strip as context,
        // a call still queued when it is destroyed is dropped.
        QTimer::singleShot(0, this, [this] {
            if (!pendingScroll_) return;
            const auto pending = *pendingScroll_;
            pendingScroll_.reset();
            scrollTo(pending);
        });
    }
}

// Keeps the existing buttons when identifiers and names match in order, and then updates only the
// selection. Going from A selected to B selected in [A, B] reuses both; a change to [B, A] or a
// new name rebuilds the row. A refresh that only moves the selection therefore deletes no button,
// not even the one being clicked.
void ApplicationContextStrip::rebuildChips(const std::vector<ApplicationStripState::Chip>& chips) {
    bool same = chips.size() == shownChips_.size();
    // Testing `same` first keeps the index within shownChips_ when the two lists differ in length.
    for (std::size_t n = 0; same && n < chips.size(); ++n)
        same = chips[n].id == shownChips_[n].id && chips[n].name == shownChips_[n].name;
    if (same) {
        for (std::size_t n = 0; n < chips.size(); ++n) chips_[n]->setSelected(chips[n].isSelected);
        shownChips_ = chips;
        return;
    }
    // Deleting a button also takes it out of the layout and deletes a context menu open on it,
    // which is its child.
    for (ApplicationContextButton* chip : chips_) delete chip;
    chips_.clear();
    shownChips_ = chips;
    for (const auto& chip : chips) {
        // The handlers outlive this loop and the caller's list, so they capture a copy of the
        // identifier.
        const std::string id = chip.id;
        auto* button = new ApplicationContextButton(
            id, chip.name, chip.isSelected, [this, id] { model_.setSelectedApplicationID(id); }, chipsRow_);
        button->setObjectName(QString::fromStdString(id));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this, [this, button, id](const QPoint& at) {
            auto* menu = new QMenu(button);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addAction(viewText(S::removeItem), this, [this, id] { askToRemove(id); });
            menu->popup(button->mapToGlobal(at));
        });
        chipsLayout_->addWidget(button, 0, Qt::AlignVCenter);
        chips_.push_back(button);
    }
    chipsLayout_->activate();
}

void ApplicationContextStrip::askToRemove(const std::string& id) {
    // An earlier alert has to close before the new identifier is armed: its finished handler
    // cancels the removal, which would otherwise drop the new one.
    if (alert_) alert_->close();
    removal_.arm(id);
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("removeOverrides"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setText(viewText(S::removeAlertTitle));
    box->setInformativeText(viewText(S::removeAlertMessage));
    QPushButton* remove = box->addButton(viewText(S::removeButton), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("removeButton"));
    QPushButton* cancel = box->addButton(viewText(S::cancelButton), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Return and Escape both lead to Cancel, so removing takes a deliberate choice of the other
    // button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // Only the remove button confirms; every other way of closing the box, including the close()
    // above, cancels.
    connect(box, &QMessageBox::finished, this, [this, box, remove] {
        if (box->clickedButton() == remove)
            removal_.confirm(model_);
        else
            removal_.cancel();
    });
    Alerts::fitToTitle(*box);
    alert_ = box;
    // open() returns at once, and the answer arrives through the finished handler.
    box->open();
}

void ApplicationContextStrip::showPicker() {
    // picker_ becomes null by itself when the sheet is deleted, so a second click does nothing
    // while a sheet exists and opens a new one afterwards.
    if (!services_.picker || picker_) return;
    // The choice applies to the layer it was made for; another layer by then drops it.
    const auto layerID = model_.selectedLayerID();
    QDialog* sheet = services_.picker(
        std::string(S::pickerSubtitle),
        [this, layerID](const std::filesystem::path& location) {
            if (model_.selectedLayerID() == layerID) model_.addApplicationOverride(location);
        },
        this);
    if (!sheet) return;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    picker_ = sheet;
    sheet->open();
}

// Moves the row just far enough to show the requested chip, or puts the chip at the left edge when
// asked to. With the bar at 100 and 300 pixels visible, a chip covering 380 to 439 gives 440 - 300
// = 140, one starting at 40 gives 40, and one already in full view leaves the bar where it is.
void ApplicationContextStrip::scrollTo(const ApplicationStripScroller::Request& request) {
    const auto found =
        std::find_if(chips_.begin(), chips_.end(), [&](const auto* chip) { return chip->id() == request.id; });
    // The call was queued, so the chips may have been rebuilt without this identifier by now; then
    // nothing moves.
    if (found == chips_.end()) return;
    QScrollBar* bar = scroll_->horizontalScrollBar();
    const QRect chip = (*found)->geometry();
    const int visible = scroll_->viewport()->width();
    int target = bar->value();
    if (request.toLeadingEdge) {
        target = chip.left();
    } else if (chip.left() < bar->value()) {
        // QRect::right() is the last pixel inside the chip, hence the + 1 for its outer edge in
        // the next case.
        target = chip.left();
    } else if (chip.right() + 1 > bar->value() + visible) {
        target = chip.right() + 1 - visible;
    }
    // A chip near the end cannot always reach the left edge: a 500 pixel row in a 300 pixel
    // viewport stops at 200.
    target = std::clamp(target, bar->minimum(), bar->maximum());
    // Stopped before either way of moving, so an older animation cannot pull the bar away from the
    // new target.
    scrollAnimation_->stop();
    if (!request.animated || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    scrollAnimation_->setDuration(static_cast<int>(std::lround(S::scrollAnimationSeconds * 1000)));
    // Starting from the current position lets a scroll that interrupts another go on without a
    // jump.
    scrollAnimation_->setStartValue(bar->value());
    scrollAnimation_->setEndValue(target);
    scrollAnimation_->start();
}

} // namespace lorvo
