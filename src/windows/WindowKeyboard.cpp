/*
 * Draws the keyboard as one plain widget that takes neither mouse nor focus. The two free
 * functions are the way in: one makes the board behind a QWidget pointer, the other hands it new
 * mappings. Both lead to a repaint, and paintEvent works out the layout afresh from the stored
 * width and the shared presentation, so a change of keyboard shape needs nothing else kept in
 * step.
 */
#include "windows/WindowKeyboard.h"

#include "ui/kit/BoardLayout.h"
#include "ui/kit/KeyCell.h"
#include "ui/kit/KeyboardPresentation.h"
#include "ui/kit/KeycapPainter.h"

#include <QPainter>

#include <cmath>

namespace lorvo {
namespace {

// Paints the board from the kit's layout table and key cells.
class WindowKeyboard final : public QWidget {
public:
    WindowKeyboard(Mappings mappings, std::optional<TriggerKey> triggerKey, double width, QWidget* parent)
        : QWidget(parent), mappings_(std::move(mappings)), triggerKey_(std::move(triggerKey)), width_(width) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        const BoardLayout layout = BoardLayout::make(width_, KeyboardPresentation::shared().shape());
        setFixedSize(static_cast<int>(std::lround(layout.width)), static_cast<int>(std::ceil(layout.height)));
        // The callback holds a bare `this`; the observation is the last member and so goes first
        // when the board is destroyed.
        keyboardChanges_ = KeyboardPresentation::shared().observe([this](KeyboardPresentation::Field) { update(); });
    }

    void present(Mappings mappings, std::optional<TriggerKey> triggerKey) {
        mappings_ = std::move(mappings);
        triggerKey_ = std::move(triggerKey);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const KeyboardPresentation& keyboard = KeyboardPresentation::shared();
        const BoardLayout layout = BoardLayout::make(width_, keyboard.shape());
        // The shape may have changed since the constructor sized the widget. Rounded up as there,
        // 200.2 gives 201 and no row is cut; the test for a difference keeps a paint from resizing
        // each time.
        if (height() != static_cast<int>(std::ceil(layout.height)))
            setFixedHeight(static_cast<int>(std::ceil(layout.height)));
        const Mappings inherited;
        const KeyCellInputs inputs{.keyboard = keyboard,
                                   .mappings = mappings_,
                                   .inherited = inherited,
                                   .triggerKey = triggerKey_,
                                   .isInteractive = false};
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintDeck(painter, QRectF(0, 0, layout.width, layout.height), layout.cornerRadius);
        // The tall Return reaches over the row below: it is drawn last.
        for (const bool above : {false, true}) {
            for (const BoardCell& cell : layout.cells) {
                // The first pass draws the ordinary cells, the second those marked drawnAbove.
                if (cell.drawnAbove != above) continue;
                const KeyCell shown =
                    keyCell(cell.key, cell.frame.width, cell.frame.height, layout.unit, cell.notch, inputs);
                paintKeycap(painter, QPointF(cell.frame.x, cell.frame.y), shown.keycap);
            }
        }
    }

private:
    Mappings mappings_;
    std::optional<TriggerKey> triggerKey_;
    double width_;
    KeyboardPresentation::Observation keyboardChanges_;
};

} // namespace

QWidget* makeWindowKeyboard(const Mappings& mappings, std::optional<TriggerKey> triggerKey, double width,
                            QWidget* parent) {
    return new WindowKeyboard(mappings, std::move(triggerKey), width, parent);
}

void setWindowKeyboardMappings(QWidget& board, const Mappings& mappings, std::optional<TriggerKey> triggerKey) {
    // A widget of another class is left as it is.
    if (auto* keyboard = dynamic_cast<WindowKeyboard*>(&board)) keyboard->present(mappings, std::move(triggerKey));
}

} // namespace lorvo
