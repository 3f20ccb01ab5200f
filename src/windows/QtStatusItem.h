#pragma once

#include "windows/StatusImages.h"
#include "windows/StatusItem.h"

#include <QObject>
#include <QSystemTrayIcon>

namespace lorvo {

// The status item as the desktop's tray icon: a StatusNotifierItem where a
// StatusNotifier host runs, else an XEmbed icon in the X11 system tray. The
// icon is shown at once and appears when a tray comes later. Main thread.
class QtStatusItem final : public QObject, public StatusItem {
public:
    explicit QtStatusItem(StatusImages::PanelTone tone = StatusImages::PanelTone::dark);
    ~QtStatusItem() override;

    bool isShownByDesktop() const override;
    void setImage(StatusItemImage image) override;
    void setDisabledLook(bool disabled) override;
    void setToolTip(const std::string& text) override;
    OverlayRect anchor() const override;

    void setPanelTone(StatusImages::PanelTone tone);
    QSystemTrayIcon& trayIcon() { return tray_; }

private:
    void redraw();

    QSystemTrayIcon tray_;
    StatusImages::PanelTone tone_;
    StatusItemImage image_ = StatusItemImage::mark;
    bool disabled_ = false;
};

} // namespace lorvo
