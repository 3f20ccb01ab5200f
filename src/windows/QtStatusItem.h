// SPDX-License-Identifier: MIT
#pragma once

#include "windows/StatusImages.h"
#include "windows/StatusItem.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <optional>

namespace lorvo {

// The status item as the desktop's tray icon: a StatusNotifierItem where a
// StatusNotifier host runs, else an XEmbed icon in the X11 system tray. The
// icon is shown at once and appears when a tray comes later. Main thread.
class QtStatusItem final : public QObject, public StatusItem {
public:
    // Without a tone, the item reads the tone of the tray that shows it: the
    // X11 tray's own colours or background, or, for a StatusNotifier host,
    // whose panel cannot be looked at, the desktop's colour scheme where its
    // panels follow it (the bus is asked without waiting for the answer).
    // Until then, and where nothing tells, its images are outlined to read on
    // either tone.
    explicit QtStatusItem(std::optional<PanelTone> tone = std::nullopt);
    ~QtStatusItem() override;

    bool isShownByDesktop() const override;
    void setImage(StatusItemImage image) override;
    void setDisabledLook(bool disabled) override;
    void setToolTip(const std::string& text) override;
    OverlayRect anchor() const override;

    void setPanelTone(PanelTone tone);
    PanelTone panelTone() const { return tone_; }
    QSystemTrayIcon& trayIcon() { return tray_; }

private:
    void redraw();
    void followDesktopTone();
    void followTrayTone();
    void followSchemeTone();

    QSystemTrayIcon tray_;
    PanelTone tone_;
    StatusItemImage image_ = StatusItemImage::mark;
    bool disabled_ = false;
};

} // namespace lorvo
