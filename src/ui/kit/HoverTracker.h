#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QWidget;

namespace lorvo {

// Whether the pointer is over a widget. Made with the widget as its parent, it watches
// the widget's enter and leave events and calls `changed` with the new state when it
// changes.
class HoverTracker : public QObject {
public:
    HoverTracker(QWidget& widget, std::function<void(bool hovering)> changed);

    bool hovering() const { return hovering_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(bool)> changed_;
    bool hovering_ = false;
};

} // namespace lorvo
