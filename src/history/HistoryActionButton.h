// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

#include <string>

namespace lorvo {

// The page's rounded action buttons: "Back to editing" (quiet, with its
// arrow) and "Restore version…" (prominent), drawn from the kit's rounded
// action look.
class HistoryActionButton final : public QPushButton {
public:
    HistoryActionButton(const std::string& title, bool prominent, std::string symbol = {}, QWidget* parent = nullptr);

    bool isProminent() const { return prominent_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool prominent_;
    std::string symbol_;
};

} // namespace lorvo
