// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace lorvo {

// The fixed-height row at the top of each editor column: its content along
// the leading edge, centred vertically in 44 points. The window manager keeps
// the window's buttons in its own title bar, so no column reserves room for
// them: every header starts the same 10 points down.
class ColumnHeader : public QWidget {
public:
    static constexpr int height = 44;
    static constexpr int topPadding = 10;

    explicit ColumnHeader(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

} // namespace lorvo
