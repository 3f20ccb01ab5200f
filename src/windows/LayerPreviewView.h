// SPDX-License-Identifier: MIT
#pragma once

#include "windows/LayerPreview.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;

namespace lorvo {

class KeyboardLayoutView;

// The panel's layer preview: the row of layer chips with the count, the
// previewed layer's keys on the keyboard (drawn with `keyboard`, which outlives
// the view) and its swipes as tiles. It shows what `present` is given; clicks
// and hover go back through the callbacks.
class LayerPreviewView : public QWidget {
public:
    explicit LayerPreviewView(KeyboardPresentation& keyboard, QWidget* parent = nullptr);

    void present(const LayerPreview& preview);

    // A chip was clicked.
    std::function<void(const UUID& layerID)> onChoose;
    // The pointer entered a chip, or left it (none).
    std::function<void(std::optional<UUID> layerID)> onHover;

    // What the chip row shows at its current width.
    LayerPreview::ChipRow chipRow() const;
    // The chips' buttons, in order.
    std::vector<QWidget*> chipButtons() const;
    KeyboardLayoutView& keyboard() const { return *keyboard_; }
    std::size_t tileCount() const { return tiles_.size(); }

private:
    class ChipRowView;
    class SwipeTileView;

    void presentTiles(const std::vector<SwipeTileContent>& tiles, std::size_t columns);

    ChipRowView* chips_;
    QLabel* count_;
    KeyboardLayoutView* keyboard_;
    QWidget* tileGrid_;
    QGridLayout* grid_;
    std::vector<SwipeTileContent> tiles_;
};

} // namespace lorvo
