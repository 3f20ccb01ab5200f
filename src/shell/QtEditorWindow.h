// SPDX-License-Identifier: MIT
#pragma once

#include "shell/MenuBarBuilder.h"
#include "shell/ShellWindows.h"
#include "ui/kit/EditorWindow.h"

#include <functional>
#include <memory>

namespace lorvo {

// The editor's top-level window: the shared window class with the content
// the editor builds, 1180 wide at first and as tall as the screen leaves room
// for up to 900 (the mapping list in sight), never smaller than 1080 × 620.
// Closing it only hides it; the delegate shows the same window again.
class EditorTopWindow final : public EditorWindow {
public:
    explicit EditorTopWindow(QWidget* content);

    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The delegate's handle on that window. Its undo history is the model's edit
// session and its clipboard commands go to the model, which outlive it.
class QtEditorWindow final : public EditorWindowHandle {
public:
    QtEditorWindow(AppModel& model, QWidget* content);
    ~QtEditorWindow() override;

    void center() override;
    void showInFront() override;
    void setFloating(bool floating) override;
    bool isVisible() const override;

    EditorTopWindow& window() { return *window_; }

private:
    std::unique_ptr<EditorTopWindow> window_;
};

// Every window of the shared class gets the main menu around its own Edit menu.
void installMainMenuBuilder(std::function<const std::vector<Menu>&()> menus, DelegateCommands commands);

} // namespace lorvo
