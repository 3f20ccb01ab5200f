// SPDX-License-Identifier: MIT
#pragma once

#include "model/LayerMapping.h"
#include "model/TriggerKey.h"
#include "ui/kit/BoardLayout.h"
#include "ui/kit/KeyCell.h"
#include "ui/kit/KeyboardPresentation.h"
#include "ui/kit/Tooltip.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lorvo {

class AppModel;

// What a drawn keyboard shows and whether its keys can be clicked and edited.
struct KeyboardViewInputs {
    Mappings mappings;  // the shown layer's own
    Mappings inherited; // from lower layers, where the layer has none of its own
    std::optional<std::string> selected;
    std::set<std::string, std::less<>> selectedKeys;
    AppModel* editingModel = nullptr; // when set, every named key has the mapping menu
    std::string triggerName;
    std::optional<TriggerKey> triggerKey;
    std::optional<double> width; // a fixed board width; none: the width offered, up to 760
    bool isInteractive = false;
    bool isReadOnly = false;
    std::set<std::string, std::less<>> changedKeys;
};

// The whole keyboard of the current shape, one key cell per key, with one
// layer's mappings on the keys. One painted widget: its board layout (made
// once per board width and shape) places, paints and hit-tests every key, and
// gives the focus order and the accessibility children. The inputs decide
// whether keys can be clicked, focused and edited.
class KeyboardLayoutView : public QWidget {
    Q_OBJECT

public:
    using Inputs = KeyboardViewInputs;

    // The key the pointer rests on with its help text, its frame in global
    // coordinates; the tooltip shows it.
    struct KeyHelp {
        std::string name;
        QRect globalFrame;
        QString text;
    };

    explicit KeyboardLayoutView(KeyboardPresentation& keyboard, Inputs inputs = {}, QWidget* parent = nullptr);
    ~KeyboardLayoutView() override;

    const Inputs& inputs() const { return inputs_; }
    void setInputs(Inputs inputs);

    // Shows a key's help (or, with none, hides it). Without one the view
    // shows it in the kit's tooltip, the key standing as its anchor.
    std::function<void(const std::optional<KeyHelp>&)> onHelp;

    const BoardLayout& layout() const { return layout_; }
    const std::vector<KeyCell>& cells() const { return cells_; }
    // The board's rectangle in the view.
    QRectF boardRect() const;
    // A cell's frame in the view.
    QRectF cellFrame(std::size_t index) const;
    // The same on the screen, in whole pixels covering it.
    QRect globalCellFrame(std::size_t index) const;
    // The cell under a point of the view, following the keys' outlines.
    std::optional<std::size_t> cellAt(QPointF point) const;
    std::optional<std::size_t> focusedCell() const { return focused_; }
    std::optional<std::size_t> pressedCell() const { return pressed_; }
    // How many board layouts the view has made: one per change of width or shape.
    std::size_t layoutsMade() const { return layoutsMade_; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Presses the key as a click does (the keyboard and accessibility do).
    void activate(std::size_t index);
    // Gives the key keyboard focus; it must be a button.
    void focusCell(std::size_t index);

signals:
    // An interactive key was clicked (or activated from the keyboard).
    void keyClicked(const QString& name);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Makes the board layout anew when the board's width or shape changed; says whether it did.
    bool relayout();
    void recomputeCells();
    void applySizing();
    void setHovered(std::optional<std::size_t> index);
    std::optional<std::size_t> nextButton(std::optional<std::size_t> from, bool forward) const;
    void announceFocus();
    void paintShadow(QPainter& painter, const QRectF& board);
    void showTooltip(std::optional<std::size_t> index);

    KeyboardPresentation& keyboard_;
    KeyboardPresentation::Observation observation_;
    Inputs inputs_;
    BoardLayout layout_;
    std::vector<KeyCell> cells_;
    std::size_t layoutsMade_ = 0;
    std::optional<std::size_t> focused_;
    std::optional<std::size_t> pressed_;
    bool pressedInside_ = false;
    std::optional<std::size_t> hovered_;
    bool showsFocusRing_ = false;
    QImage shadow_; // the elevated board's shadow, made once per board size
    // The kit's tooltip anchors on a widget: this one, transparent to the
    // pointer, is moved over the key the pointer rests on. Each key has its
    // own reference, so that moving between keys behaves as between views.
    QWidget* tooltipAnchor_ = nullptr;
    std::shared_ptr<TooltipAnchor> tooltipAnchorHandle_;
    std::vector<std::shared_ptr<TooltipReference>> tooltipReferences_;
    std::shared_ptr<TooltipReference> shownTooltip_;
};

} // namespace lorvo
