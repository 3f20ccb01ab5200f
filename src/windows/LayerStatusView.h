// SPDX-License-Identifier: MIT
#pragma once

#include "windows/LayerStatusController.h"
#include "windows/LayerStatusItem.h"

#include <QWidget>

#include <vector>

namespace lorvo {

// The rows of the layer-status overlay: each layer's trigger on a keycap,
// its name, what its state means and the state's symbol, with hairlines
// between rows. Texts are never cut: the view is as wide as its widest row.
class LayerStatusView : public QWidget {
public:
    explicit LayerStatusView(std::vector<LayerStatusItem> items = {}, QWidget* parent = nullptr);

    void setItems(std::vector<LayerStatusItem> items);
    const std::vector<LayerStatusItem>& items() const { return items_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double rowHeight() const;
    double textWidth(const LayerStatusItem& item) const;

    std::vector<LayerStatusItem> items_;
};

// The panels the layer-status controller shows, as frameless overlay windows.
LayerStatusController::PanelFactory layerStatusPanels();

} // namespace lorvo
