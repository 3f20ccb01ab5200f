// SPDX-License-Identifier: MIT
#include "ui/kit/Alerts.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace lorvo::Alerts {
namespace {

constexpr const char* fitterName = "lorvoAlertTitleFit";

// Before each showing, when the box lays itself out anew, a row of the
// title's width goes into its grid: the box is never narrower.
class TitleFit final : public QObject {
public:
    TitleFit(QMessageBox& box, int minimumWidth) : QObject(&box), minimumWidth_(minimumWidth) {
        setObjectName(QString::fromLatin1(fitterName));
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* box = static_cast<QMessageBox*>(watched);
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        if (!grid) return false;
        int width = std::max(widthForTitle(box->windowTitle()), minimumWidth_);
        if (const QScreen* screen = box->screen()) width = std::min(width, screen->availableGeometry().width());
        const QMargins margins = grid->contentsMargins();
        width -= margins.left() + margins.right();
        if (grid_ == grid && spacer_) {
            spacer_->changeSize(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
            grid->invalidate();
            return false;
        }
        // The box builds a new grid when its parts change: the row goes into the one it has now.
        grid_ = grid;
        spacer_ = new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        grid->addItem(spacer_, grid->rowCount(), 0, 1, grid->columnCount());
        return false;
    }

private:
    int minimumWidth_;
    // The spacer belongs to the grid and goes with it.
    QPointer<QGridLayout> grid_;
    QSpacerItem* spacer_ = nullptr;
};

} // namespace

int widthForTitle(const QString& title) {
    // The title bar shows the application's name after the title, as Qt names the window.
    QString shown = title;
    const QString name = QGuiApplication::applicationDisplayName();
    if (!name.isEmpty() && shown != name) shown += QStringLiteral(" \u2014 ") + name;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(shown) + titleBarAllowance;
}

void fitToTitle(QMessageBox& box, int minimumWidth) {
    if (!box.findChild<QObject*>(QString::fromLatin1(fitterName), Qt::FindDirectChildrenOnly))
        new TitleFit(box, minimumWidth);
}

} // namespace lorvo::Alerts
