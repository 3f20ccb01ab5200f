// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstddef>
#include <functional>
#include <vector>

namespace lorvo {

// The accessible children of a painted view, found by position: one
// interface per index, made when first asked for and kept (registered with
// Qt) until the view's own interface goes; each asks the view for the rest.
class AccessibleChildren {
public:
    using Make = std::function<QAccessibleInterface*(std::size_t index)>;

    explicit AccessibleChildren(Make make) : make_(std::move(make)) {}
    AccessibleChildren(const AccessibleChildren&) = delete;
    AccessibleChildren& operator=(const AccessibleChildren&) = delete;
    ~AccessibleChildren() {
        for (QAccessible::Id id : ids_) {
            if (id) QAccessible::deleteAccessibleInterface(id);
        }
    }

    QAccessibleInterface* child(std::size_t index) const {
        if (ids_.size() <= index) ids_.resize(index + 1, 0);
        QAccessible::Id& id = ids_[index];
        if (!id) id = QAccessible::registerAccessibleInterface(make_(index));
        return QAccessible::accessibleInterface(id);
    }

    int indexOf(const QAccessibleInterface* child) const {
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            if (ids_[i] && QAccessible::accessibleInterface(ids_[i]) == child) return static_cast<int>(i);
        }
        return -1;
    }

private:
    Make make_;
    mutable std::vector<QAccessible::Id> ids_;
};

// A child of a painted view with no children of its own; the view's
// interface is its parent.
class AccessibleLeaf : public QAccessibleInterface {
public:
    explicit AccessibleLeaf(QWidget* owner) : owner_(owner) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

private:
    QPointer<QWidget> owner_;
};

} // namespace lorvo
