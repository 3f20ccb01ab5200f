// SPDX-License-Identifier: MIT
#include "shell/MenuBarBuilder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace lorvo {

namespace {

// Builds a Qt menu bar from the menu descriptions and routes its items according to the focus.
// Opening a menu takes a snapshot with responderState and enables each routed item by it; hiding a
// top-level menu enables them all again. A triggered item is decided once more from a new snapshot
// and then carried out by the delegate, the focused text field, the window's content or the
// window. The routing object is a child of the window and holds the state these steps share.
bool clipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// The text field among the window's focus, if that is one.
QWidget* focusedTextField(QWidget& window) {
    // A window remembers its focus widget while it is inactive, so this can name a field that does
    // not hold the keyboard at the moment.
    QWidget* focus = window.focusWidget();
    if (!focus) return nullptr;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus))
        return focus;
    return nullptr;
}

// The initializers are positional, so they must follow the member order of TextField: read-only,
// selection, text, undo, redo, paste. QLineEdit offers no canPaste, hence the look at the
// clipboard for it alone.
std::optional<ResponderState::TextField> textFieldState(QWidget* focus) {
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return ResponderState::TextField{line->isReadOnly(),      line->hasSelectedText(), !line->text().isEmpty(),
                                         line->isUndoAvailable(), line->isRedoAvailable(), clipboardHasText()};
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return ResponderState::TextField{plain->isReadOnly(),
                                         plain->textCursor().hasSelection(),
                                         !plain->document()->isEmpty(),
                                         plain->document()->isUndoAvailable(),
                                         plain->document()->isRedoAvailable(),
                                         plain->canPaste()};
    if (auto* rich = qobject_cast<QTextEdit*>(focus))
        return ResponderState::TextField{rich->isReadOnly(),
                                         rich->textCursor().hasSelection(),
                                         !rich->document()->isEmpty(),
                                         rich->document()->isUndoAvailable(),
                                         rich->document()->isRedoAvailable(),
                                         rich->canPaste()};
    return std::nullopt;
}

// The three field classes have no common base with these slots but share their names, so one
// template serves them; only deletion differs.
template <class Field> void performOnText(Field* field, MenuCommand command) {
    switch (command) {
    case MenuCommand::undo: field->undo(); break;
    case MenuCommand::redo: field->redo(); break;
    case MenuCommand::cut: field->cut(); break;
    case MenuCommand::copy: field->copy(); break;
    case MenuCommand::paste: field->paste(); break;
    case MenuCommand::selectAll: field->selectAll(); break;
    case MenuCommand::deleteSelection:
        // `del` removes the selection if there is one, else the character after the cursor; fire
        // gets here only with a selection. `textCursor` returns a copy, yet removing through it
        // edits the field's document.
        if constexpr (std::is_same_v<Field, QLineEdit>)
            field->del();
        else
            field->textCursor().removeSelectedText();
        break;
    default: break;
    }
}

// A null `focus` fails every cast, and nothing happens.
void performOnTextField(QWidget* focus, MenuCommand command) {
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        performOnText(line, command);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        performOnText(plain, command);
    else if (auto* rich = qobject_cast<QTextEdit*>(focus))
        performOnText(rich, command);
}

void performOnWindow(QWidget& window, MenuCommand command) {
    switch (command) {
    case MenuCommand::close: window.close(); break;
    case MenuCommand::minimize: window.showMinimized(); break;
    case MenuCommand::zoom: window.isMaximized() ? window.showNormal() : window.showMaximized(); break;
    default: break;
    }
}

// One window's menu bar and the routing of its items.
class MenuRouting : public QObject {
public:
    // `responder` is a function and not a pointer, so that each refresh and each trigger asks for
    // the content of that moment. It may be empty or return null, which both count as no content.
    MenuRouting(QWidget& window, DelegateCommands delegate, std::function<MenuResponder*()> responder)
        : QObject(&window), window_(&window), delegate_(std::move(delegate)), responder_(std::move(responder)) {}

    void add(QAction* action, const MenuItem& item) {
        // The actions are held as plain pointers, so an action added here must outlive the use of
        // this object. The window entries made by listWindows are deleted on reopening and are
        // therefore never added.
        items_.emplace_back(action, item);
        QObject::connect(action, &QAction::triggered, this, [this, item] { fire(item); });
    }

    // Before a menu opens: each item as the focus decides now.
    void refresh() {
        if (!window_) return;
        // One snapshot serves the items of all menus, so that they agree with each other.
        const ResponderState state = responderState(*window_, responder());
        for (auto& [action, item] : items_)
            action->setEnabled(decideMenuCommand(item.command, item.target, state).enabled);
    }
    // While the menus are closed every item stays enabled so that its
    // shortcut reaches `fire`, which decides afresh.
    void release() {
        for (auto& [action, item] : items_) action->setEnabled(true);
    }

    void fire(const MenuItem& item) {
        if (!window_) return;
        MenuResponder* content = responder();
        // The state may have changed since the last refresh, and a shortcut comes with none:
        // Ctrl+X in a field without a selection arrives enabled and is stopped here.
        const MenuDecision decision = decideMenuCommand(item.command, item.target, responderState(*window_, content));
        if (!decision.enabled) return;
        switch (decision.route) {
        case MenuRoute::delegate:
            // The tag is the preset's index for "New from preset" and -1 for the other commands.
            if (delegate_) delegate_(item.command, item.tag);
            break;
        case MenuRoute::textField: performOnTextField(focusedTextField(*window_), item.command); break;
        case MenuRoute::window:
            // The window route covers both the content and the window itself. Asking the content
            // first repeats the order of decideMenuCommand, so content that answers Close handles
            // it in place of the window.
            if (content && content->answers(item.command))
                content->perform(item.command);
            else
                performOnWindow(*window_, item.command);
            break;
        case MenuRoute::none: break;
        }
    }

    // Replaces everything after the menu's first `ownItems` actions. The Window menu has two of
    // its own, Minimize and Zoom, so index 2 onwards is the separator and the windows listed at
    // the last opening. The loop walks a copy of the list, which removal does not shift.
    static void listWindows(QMenu& menu, int ownItems) {
        const auto actions = menu.actions();
        for (int index = ownItems; index < actions.size(); ++index) {
            menu.removeAction(actions[index]);
            // Removing an action from a menu does not delete it; without this, old entries would
            // pile up with each opening.
            actions[index]->deleteLater();
        }
        bool first = true;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isWindow() || !top->isVisible() || top->windowTitle().isEmpty()) continue;
            if (top->windowFlags().testFlag(Qt::Tool) || top->windowFlags().testFlag(Qt::Popup)) continue;
            // Added with the first window found, so that no separator trails the menu when none
            // qualifies.
            if (first) menu.addSeparator();
            first = false;
            QAction* entry = menu.addAction(top->windowTitle());
            entry->setCheckable(true);
            entry->setChecked(top == QApplication::activeWindow());
            // The window may be destroyed between the listing and the click; the guarded pointer
            // is then null.
            QPointer<QWidget> target(top);
            QObject::connect(entry, &QAction::triggered, &menu, [target] {
                if (!target) return;
                // Only for a minimized window, as the same call would shrink a maximized one.
                if (target->isMinimized()) target->showNormal();
                target->raise();
                target->activateWindow();
            });
        }
    }

private:
    MenuResponder* responder() const { return responder_ ? responder_() : nullptr; }

    QPointer<QWidget> window_;
    DelegateCommands delegate_;
    std::function<MenuResponder*()> responder_;
    std::vector<std::pair<QAction*, MenuItem>> items_;
};

void addItems(QMenu& menu, const std::vector<MenuItem>& items, MenuRouting& routing) {
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::separator: menu.addSeparator(); break;
        case MenuItem::Kind::submenu: {
            QMenu* submenu = menu.addMenu(QString::fromStdString(item.title));
            addItems(*submenu, item.submenu, routing);
            // Hiding a submenu does not release the items: its parent may still be open and must
            // go on showing what was decided. The top-level menu does that when it hides.
            QObject::connect(submenu, &QMenu::aboutToShow, &routing, [&routing] { routing.refresh(); });
            break;
        }
        case MenuItem::Kind::command: {
            QAction* action = menu.addAction(QString::fromStdString(item.title));
            if (!item.shortcut.empty())
                action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut), QKeySequence::PortableText));
            // Each window can carry its own bar with the same shortcuts; the window context keeps
            // Ctrl+W with the window in use.
            action->setShortcutContext(Qt::WindowShortcut);
            routing.add(action, item);
            break;
        }
        }
    }
}

} // namespace

ResponderState responderState(QWidget& window, const MenuResponder* responder) {
    ResponderState state;
    state.textField = textFieldState(focusedTextField(window));
    state.hasWindow = true;
    if (responder) {
        // These are the commands mainMenu gives to the responder. A new one has to be added here
        // as well, or the content is never asked about it.
        for (MenuCommand command :
             {MenuCommand::undo, MenuCommand::redo, MenuCommand::cut, MenuCommand::copy, MenuCommand::paste,
              MenuCommand::pasteToOriginalKeys, MenuCommand::deleteSelection, MenuCommand::selectAll,
              MenuCommand::close, MenuCommand::minimize, MenuCommand::zoom}) {
            if (!responder->answers(command)) continue;
            state.windowAnswers.insert(command);
            // Asked only after `answers`, so the allowed commands are a subset of the answered
            // ones.
            if (responder->allows(command)) state.windowAllows.insert(command);
        }
    }
    return state;
}

void fillMenuBar(QWidget& window, QMenuBar& bar, const std::vector<Menu>& menus, DelegateCommands delegate,
                 std::function<MenuResponder*()> responder, const std::function<void(QMenuBar&)>& editMenu) {
    auto* routing = new MenuRouting(window, std::move(delegate), std::move(responder));
    for (const Menu& description : menus) {
        // The caller's menu takes this position in the bar. It bypasses the routing, so its items
        // are neither refreshed nor released here and their state is up to `editMenu`.
        if (editMenu && description.title == "Edit") {
            editMenu(bar);
            continue;
        }
        QMenu* menu = bar.addMenu(QString::fromStdString(description.title));
        addItems(*menu, description.items, *routing);
        // Counted before the first opening, while the menu holds nothing but its own items and
        // separators; listWindows relies on this number.
        const int ownItems = static_cast<int>(menu->actions().size());
        QObject::connect(menu, &QMenu::aboutToShow, routing,
                         [routing, menu, ownItems, lists = description.listsWindows] {
                             routing->refresh();
                             if (lists) MenuRouting::listWindows(*menu, ownItems);
                         });
        QObject::connect(menu, &QMenu::aboutToHide, routing, [routing] { routing->release(); });
    }
}

QMenuBar* installMenuBar(QWidget& window, const std::vector<Menu>& menus, DelegateCommands delegate,
                         std::function<MenuResponder*()> responder) {
    auto* bar = new QMenuBar(&window);
    fillMenuBar(window, *bar, menus, std::move(delegate), std::move(responder));
    // A main window has a place of its own for the bar, and other windows take it through their
    // layout. With neither, the bar is just a child of the window and the caller has to place it.
    if (auto* main = qobject_cast<QMainWindow*>(&window))
        main->setMenuBar(bar);
    else if (window.layout())
        window.layout()->setMenuBar(bar);
    return bar;
}

} // namespace lorvo
