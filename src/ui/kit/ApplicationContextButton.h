// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/ApplicationControlLooks.h"
#include "ui/kit/ApplicationIconView.h"

#include <QAbstractButton>

#include <functional>
#include <optional>
#include <string>

namespace lorvo {

// The chip that names one application context: an application override by
// its icon and name, the layer's own mappings (no identifier) by the
// keyboard symbol. A selected chip lies on the selection fill and says so to
// accessibility; a click runs `action`. The chip keeps its own size, never
// squeezed or stretched by its row; its name is plain text on one line.
class ApplicationContextButton final : public QAbstractButton {
public:
    ApplicationContextButton(std::optional<std::string> id, std::string name, bool isSelected,
                             std::function<void()> action, QWidget* parent = nullptr);

    const std::optional<std::string>& id() const { return id_; }
    const std::string& name() const { return name_; }
    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected);
    ApplicationContextButtonLook look() const { return applicationContextButtonLook(id_, isSelected_); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The selection is the host's to change, never a click's.
    void nextCheckState() override {}

private:
    QRectF textRect() const;
    void paintLabel(QPainter& painter);

    std::optional<std::string> id_;
    std::string name_;
    bool isSelected_ = false;
    std::function<void()> action_;
    ApplicationIconPicture icon_{*this};
};

} // namespace lorvo
