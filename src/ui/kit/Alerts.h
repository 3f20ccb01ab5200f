// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QMessageBox;

namespace lorvo::Alerts {

// Room a title bar keeps beside its title: the window's icon and its buttons.
inline constexpr int titleBarAllowance = 140;

// Makes the alert, whenever it is shown, at least as wide as its title needs
// in a title bar (the title in the bold window font, and the bar's icon and
// buttons), so that the window manager shows the whole title; and at least
// `minimumWidth`, for a message with long words such as paths.
void fitToTitle(QMessageBox& box, int minimumWidth = 0);

// The width `fitToTitle` gives an alert with `title` at the least.
int widthForTitle(const QString& title);

} // namespace lorvo::Alerts
