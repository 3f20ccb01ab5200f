// SPDX-License-Identifier: MIT
#pragma once

#include "history/HistoryPreview.h"
#include "history/ProfileHistoryBrowser.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>
#include <vector>

class QHBoxLayout;
class QScrollArea;

namespace lorvo {

class ApplicationContextButton;

// A layer chip of the preview: the trigger's glyph on a small tile, then the layer's name.
class HistoryLayerChipButton final : public QAbstractButton {
public:
    explicit HistoryLayerChipButton(HistoryLayerChip chip, QWidget* parent = nullptr);

    const HistoryLayerChip& chip() const { return chip_; }
    QSize sizeHint() const override;
    // Where the strip is too narrow for every chip whole, a chip gives up
    // the end of its name, never all of it: the glyph and the name's first
    // letters and an ellipsis stay.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The selection follows the browser, never a click.
    void nextCheckState() override {}

private:
    HistoryLayerChip chip_;
};

// The row above the preview's keyboard: the strip of layer chips and, when
// the layer has application contexts (or one is kept without an override),
// a divider and the application picker. Chips are made anew only when what
// they show changed; a strip scrolls the chip that became selected into view.
class HistoryPickersRow final : public QWidget {
public:
    explicit HistoryPickersRow(ProfileHistoryBrowser& browser, QWidget* parent = nullptr);

    // Shows the pickers for a detail area `areaWidth` wide.
    void show(const HistoryPickers& pickers, double areaWidth);

    QScrollArea* layerStrip() const { return layerStrip_; }
    QScrollArea* applicationStrip() const { return applicationStrip_; }
    const std::vector<HistoryLayerChipButton*>& layerChips() const { return layerChips_; }
    // The default chip first, then the strip's.
    const std::vector<ApplicationContextButton*>& applicationChips() const { return applicationChips_; }
    QWidget* applicationPicker() const { return applicationPicker_; }

private:
    // The chip to bring into view once the strip has its width, if any.
    HistoryLayerChipButton* showLayers(const std::vector<HistoryLayerChip>& chips);
    void showApplications(const std::vector<HistoryApplicationChip>& chips);

    ProfileHistoryBrowser& browser_;
    QScrollArea* layerStrip_ = nullptr;
    QHBoxLayout* layerRow_ = nullptr;
    QWidget* divider_ = nullptr;
    QWidget* applicationPicker_ = nullptr;
    QHBoxLayout* defaultSlot_ = nullptr;
    QScrollArea* applicationStrip_ = nullptr;
    QHBoxLayout* applicationRow_ = nullptr;
    std::optional<HistoryPickers> shown_;
    std::vector<HistoryLayerChipButton*> layerChips_;
    std::vector<ApplicationContextButton*> applicationChips_;
};

} // namespace lorvo
