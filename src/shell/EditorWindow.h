#pragma once

#include "shell/MenuBarBuilder.h"
#include "shell/ShellWindows.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

namespace lorvo {

// The editor's top-level window: the content the editor builds, the main
// menu in its own menu bar, 1180 × 700 at first and never smaller than
// 1080 × 620. Closing it only hides it; the delegate shows the same window again.
class EditorMainWindow final : public QMainWindow {
public:
    explicit EditorMainWindow(QWidget* content);

    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The delegate's handle on that window.
class QtEditorWindow final : public EditorWindowHandle {
public:
    // The content answers the Edit menu when it is a MenuResponder.
    using ContentFactory = std::function<QWidget*(AppModel& model, std::function<void()> openSettings)>;

    QtEditorWindow(QWidget* content, const std::vector<Menu>& menus, DelegateCommands commands);
    ~QtEditorWindow() override;

    void center() override;
    void showInFront() override;
    void setFloating(bool floating) override;
    bool isVisible() const override;

    EditorMainWindow& window() { return *window_; }

private:
    std::unique_ptr<EditorMainWindow> window_;
};

// The editor's content until the editor itself is part of the build: the
// window's background, nothing else.
QWidget* makeEmptyEditorContent(AppModel& model, std::function<void()> openSettings);

} // namespace lorvo
