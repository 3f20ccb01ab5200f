// SPDX-License-Identifier: MIT
#pragma once

#include "windows/MenuPanel.h"
#include "windows/MenuPanelView.h"

#include <QWidget>

class QScrollArea;

namespace lorvo {

// The panel's window: a frameless popup on the window background colour that
// closes on a click outside it or on Escape. Its content scrolls where the
// screen is shorter than the panel.
class MenuPanelWindow final : public QWidget, public MenuPanel {
public:
    static constexpr int border = 1;

    explicit MenuPanelWindow(MenuPanelView* view);
    ~MenuPanelWindow() override;

    void popUp(const OverlayRect& anchor) override;
    void close() override;
    bool isOpen() const override { return isVisible(); }
    OverlaySize fittingSize() override;
    OverlaySize size() const override { return requested_; }
    void setSize(const OverlaySize& size) override;

    MenuPanelView& view() const { return *view_; }
    // Where the panel is placed for `anchor` on the screen under it.
    QRect frameFor(const OverlayRect& anchor) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();

    MenuPanelView* view_;
    QScrollArea* scroll_;
    OverlaySize requested_;
    std::optional<OverlayRect> anchor_;
};

} // namespace lorvo
