// SPDX-License-Identifier: MIT
#pragma once

#include "app/ActionFeedbackController.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

namespace lorvo {

// The floating window of one failure message: frameless, above every window
// and on every desktop, never given the focus and letting every click through
// to the window below. It draws the message as `FeedbackMessageLayout` places it.
class FeedbackMessageView final : public QWidget {
public:
    explicit FeedbackMessageView(QString message, QWidget* parent = nullptr);

    // The height the text needs at the layout's text width.
    double textHeight() const;
    QSize sizeHint() const override;
    // The message as drawn: a word wider than the text's width (a name of 200
    // letters) cut in its middle.
    const QString& shownMessage() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString message_;
    QString shown_;
};

class FeedbackPanelWindow final : public FeedbackPanel {
public:
    explicit FeedbackPanelWindow(const std::string& message);
    ~FeedbackPanelWindow() override;

    FeedbackRect fittingSize() const override;
    std::optional<FeedbackRect> mainScreenVisibleFrame() const override;
    void setFrame(const FeedbackRect& frame) override;
    void orderFront() override;
    void orderOut() override;

    QWidget* window() const { return view_.get(); }

    // The factory the controller builds each message's panel with.
    static ActionFeedbackController::PanelFactory factory();

private:
    std::unique_ptr<FeedbackMessageView> view_;
};

} // namespace lorvo
