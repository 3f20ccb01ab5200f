// SPDX-License-Identifier: MIT
#include "editor/InspectorColumn.h"

#include "editing/AppModel.h"
#include "editor/ColumnHeader.h"
#include "editor/InspectorDestructiveButton.h"
#include "editor/LayerInspector.h"
#include "editor/MappingGroupInspectorView.h"
#include "editor/MappingInspector.h"
#include "model/RawEnum.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/KeycapView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/LayoutItems.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ScrollStyle.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/TooltipWidgets.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace lorvo {

namespace {

// Keeps the right-hand column in step with the model and the keyboard presentation. Both observers
// lead to scheduleRefresh, which queues one refresh; that refresh builds an InspectorColumnState
// and compares its identity with the one shown, then either swaps the inspector or redraws it
// through refreshInspector_. Header and foot are rebuilt only when their value differs from the
// last one shown. Their buttons do not touch the column's widgets: they change the model through
// static functions of InspectorColumnState.
constexpr int horizontalPadding = 16;
constexpr int headerBottom = 10;
constexpr int footHeight = 64;

// A plain button showing only the cross; its tooltip says what it does.
class DeselectButton : public QAbstractButton {
public:
    DeselectButton(double size, QWidget* parent) : QAbstractButton(parent), size_(size) {
        setObjectName(QStringLiteral("deselectButton"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(20, 20);
        TooltipModifier::set(*this, std::string(InspectorColumnState::deselectTooltip));
        setAccessibleName(viewText(InspectorColumnState::deselectTooltip));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolImages::paint(painter, QRectF(rect()), InspectorColumnState::deselectSymbol, size_,
                            KitStyle::color(Palette::textTertiary));
    }

private:
    // The size handed to the symbol painter, 10 or 12 in this column; the button itself stays 20
    // by 20, so the area to click is the same for both.
    double size_;
};

QWidget* separator(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("columnSeparator"));
    line->setFixedHeight(1);
    fillBackground(*line, Palette::separator);
    return line;
}

// The returned layout belongs to nobody until the caller adds it to another layout. Pass as parent
// the widget that outer layout is installed on, since the title label is created as its child.
QVBoxLayout* lines(QWidget* parent, const std::string& caption, const std::string& title) {
    auto* stack = new QVBoxLayout;
    stack->setSpacing(0);
    stack->addWidget(plainLabel(QString::fromStdString(caption), KitStyle::font(TypeScale::captionStrong),
                                Palette::textSecondary, parent));
    auto* shown = new ElidedLabel(KitStyle::font(TypeScale::headline), KitStyle::color(Palette::textPrimary), parent);
    shown->setObjectName(QStringLiteral("headerTitle"));
    shown->setText(title);
    stack->addWidget(shown);
    return stack;
}

} // namespace

InspectorColumn::InspectorColumn(AppModel& model, KeyboardPresentation& keyboard, QWidget* parent)
    : QWidget(parent), model_(model), keyboard_(keyboard) {
    setObjectName(QStringLiteral("inspector"));
    setFixedWidth(width);
    fillBackground(*this, Palette::sidebarBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* headerContent = new QWidget;
    // This layout stays for the column's lifetime; showHeader replaces only the row inside it.
    headerLayout_ = new QVBoxLayout(headerContent);
    headerLayout_->setContentsMargins(0, 0, 0, 0);
    auto* header = new ColumnHeader(headerContent, this);
    header->setContentsMargins(horizontalPadding, 0, horizontalPadding, headerBottom);
    header_ = headerContent;
    header_->setObjectName(QStringLiteral("inspectorHeader"));
    column->addWidget(header);
    column->addWidget(separator(this));

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("inspectorBody"));
    styleScrollArea(*scroll_);
    scroll_->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("inspectorContent"));
    fillBackground(*content, Palette::sidebarBackground);
    bodyLayout_ = new QVBoxLayout(content);
    bodyLayout_->setContentsMargins(16, 16, 16, 16);
    bodyLayout_->setSpacing(16);
    // The stretch stays last because refresh inserts the inspector at index 0, so a short
    // inspector sits at the top and the spare height falls below it.
    bodyLayout_->addStretch(1);
    scroll_->setWidget(content);
    scroll_->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    foot_ = new QWidget(this);
    foot_->setObjectName(QStringLiteral("destructiveArea"));
    footLayout_ = new QVBoxLayout(foot_);
    footLayout_->setContentsMargins(0, 0, 0, 0);
    footLayout_->setSpacing(0);
    column->addWidget(foot_);
    foot_->hide();

    modelChanges_ = model_.observeChanges([this] { scheduleRefresh(); });
    // Which field changed makes no difference: each one leads to the same full refresh.
    keyboardChanges_ = keyboard_.observe([this](KeyboardPresentation::Field) { scheduleRefresh(); });
    // Run directly, not queued, so the column already has its inspector and header when the
    // constructor returns.
    refresh();
}

InspectorColumn::~InspectorColumn() = default;

void InspectorColumn::mousePressEvent(QMouseEvent* event) { event->accept(); }

void InspectorColumn::scheduleRefresh() {
    if (refreshPending_) return;
    refreshPending_ = true;
    // The zero timer fires once control is back in the event loop, so five model changes in one
    // handler cost one refresh. It also means that a button whose click changes the model is not
    // replaced by this refresh while its handler still runs. With this as the context object, Qt
    // drops the call if the column is destroyed first.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

// Sets refreshInspector_ along with the widget, because inspector_ is a plain QWidget pointer and
// only the closure knows the concrete type. The closure holds a raw pointer, so the two must be
// replaced together. The kind has to match the model's selection at this moment: the gesture and
// key cases dereference it without a test.
QWidget* InspectorColumn::makeInspector(InspectorColumnState::Kind kind) {
    using Kind = InspectorColumnState::Kind;
    switch (kind) {
    case Kind::gesture: {
        auto* made = new MappingInspector(model_, keyboard_, std::string(rawValue(*model_.selectedGesture())), true);
        refreshInspector_ = [made] { made->refresh(); };
        return made;
    }
    case Kind::key: {
        auto* made = new MappingInspector(model_, keyboard_, *model_.singleSelectedKey(), false);
        refreshInspector_ = [made] { made->refresh(); };
        return made;
    }
    case Kind::layer: {
        auto* made = new LayerInspector(model_, keyboard_);
        refreshInspector_ = [made] { made->refresh(); };
        return made;
    }
    case Kind::group: break;
    }
    auto* made = new MappingGroupInspectorView(model_, keyboard_);
    refreshInspector_ = [made] { made->refresh(); };
    return made;
}

void InspectorColumn::refresh() {
    // Cleared before any work, so a change reported while the widgets are being rebuilt queues
    // another refresh instead of being lost.
    refreshPending_ = false;
    const InspectorColumnState state(model_, keyboard_);
    const std::string identity = state.identity();
    // Going from two selected keys to three keeps the "group" identity and only redraws, while
    // going from one single key to another builds a new inspector.
    if (identity != identity_ || !inspector_) {
        // Another subject: the old inspector goes with its choices in
        // progress, writing nothing.
        if (inspector_) {
            bodyLayout_->removeWidget(inspector_);
            // deleteLater leaves the widget alive until the event loop runs again, so it is hidden
            // now to keep it from showing beside its successor.
            inspector_->hide();
            inspector_->deleteLater();
        }
        identity_ = identity;
        inspector_ = makeInspector(state.kind());
        bodyLayout_->insertWidget(0, inspector_);
        // A new subject starts at the top. The redraw branch leaves the scroll position alone, so
        // an edit does not make the body jump.
        scroll_->verticalScrollBar()->setValue(0);
    } else {
        refreshInspector_();
    }
    showHeader(state.header());
    showDestructive(state.destructive());
}

void InspectorColumn::showHeader(const InspectorColumnState::Header& header) {
    // Before the first call shownHeader_ is empty and equals no header, so the first row is always
    // built.
    if (shownHeader_ == header) return;
    shownHeader_ = header;
    dropLayoutItems(*headerLayout_);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    using Kind = InspectorColumnState::Kind;
    switch (header.kind) {
    case Kind::gesture: {
        layout->setSpacing(10);
        auto* symbol = new SymbolView(header.symbol, 18, KitStyle::color(Palette::textPrimary), 30, row);
        symbol->setFixedSize(30, 30);
        layout->addWidget(symbol);
        layout->addLayout(lines(row, header.caption, header.title), 1);
        break;
    }
    case Kind::key: {
        layout->setSpacing(6);
        Keycap keycap = legendKeycap(header.keycapLabel, 30, 30, 11);
        keycap.isLit = header.isKeycapLit;
        auto* view = new KeycapView(keycap, row);
        view->setObjectName(QStringLiteral("headerKeycap"));
        view->setFixedSize(view->sizeHint());
        layout->addWidget(view);
        layout->addLayout(lines(row, header.caption, header.title), 1);
        break;
    }
    case Kind::layer:
    case Kind::group: {
        auto* title = new ElidedLabel(KitStyle::font(TypeScale::headline), KitStyle::color(Palette::textPrimary), row);
        title->setObjectName(QStringLiteral("headerTitle"));
        title->setText(header.title);
        layout->addWidget(title, 1);
        break;
    }
    }
    if (header.hasDeselect) {
        auto* deselect = new DeselectButton(header.kind == Kind::key ? 10 : 12, row);
        // The kind is copied into the closure because the header reference is valid only during
        // this call, while the click comes later.
        connect(deselect, &QAbstractButton::clicked, this,
                [this, kind = header.kind] { InspectorColumnState::deselect(model_, kind); });
        layout->addWidget(deselect);
    }
    headerLayout_->addWidget(row);
}

void InspectorColumn::showDestructive(const std::optional<InspectorColumnState::Destructive>& destructive) {
    // An empty shownDestructive_ can mean "nothing drawn yet" or "drawn with nothing to remove";
    // destructiveShown_ tells them apart, so the first call always sets the foot.
    if (destructiveShown_ && shownDestructive_ == destructive) return;
    destructiveShown_ = true;
    shownDestructive_ = destructive;
    dropLayoutItems(*footLayout_);
    // The old button was among the items just dropped. Resetting the pointer before the early
    // return makes destructiveButton() give null when there is nothing to remove.
    destructive_ = nullptr;
    foot_->setVisible(destructive.has_value());
    if (!destructive) return;
    footLayout_->addWidget(separator(foot_));
    auto* strip = new QWidget(foot_);
    strip->setFixedHeight(footHeight);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    // The action captures the model and the effect, not the column, so the model must outlive this
    // button.
    destructive_ = new InspectorDestructiveButton(
        destructive->title, destructive->confirm,
        [&model = model_, effect = destructive->effect] { InspectorColumnState::perform(model, effect); }, strip);
    layout->addWidget(destructive_);
    footLayout_->addWidget(strip);
}

} // namespace lorvo
