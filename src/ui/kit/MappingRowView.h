// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/ControlLooks.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string_view>

namespace lorvo {

class Image;

// One mapping as a line: the source key as a small lit keycap, an arrow, the
// Mac action's icon when there is one, and the destination (or the caption).
class MappingRowView : public QWidget {
public:
    // Gives the icon of an application by bundle identifier, or none.
    using IconLookup = std::function<std::shared_ptr<Image>(std::string_view bundleID)>;

    // Without a lookup the row asks the application's shared icon cache.
    explicit MappingRowView(MappingRow row, IconLookup icons = {}, QWidget* parent = nullptr);

    void setRow(MappingRow row);
    const MappingRow& row() const { return row_; }
    const MappingRowIcon& icon() const { return icon_; }
    // Where the text is drawn, in the row's coordinates.
    QRectF textRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double symbolSize = 13; // a symbol standing in for the icon, at the body size

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double iconSlot() const;
    double arrowSlot() const;

    MappingRow row_;
    IconLookup icons_;
    MappingRowIcon icon_;
    std::shared_ptr<Image> image_;
};

} // namespace lorvo
