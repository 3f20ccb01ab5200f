// SPDX-License-Identifier: MIT
#pragma once

#include "editor/LayerNameFieldLook.h"
#include "ui/kit/HoverTracker.h"

#include <QWidget>

class QLineEdit;

namespace lorvo {

// The layer's name shown large, edited in place: a click on an editable
// name turns it into a borderless field with the focus; Return or the focus
// leaving ends the editing, Escape ends it with the name it started with.
// `textEdited` follows every keystroke; `editingFinished` gives the text
// once editing ends, which is when the owner saves it: one undoable step
// per rename, not one per keystroke.
class LayerNameField : public QWidget {
    Q_OBJECT

public:
    explicit LayerNameField(QWidget* parent = nullptr);

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setEditable(bool editable);
    bool isEditable() const { return editable_; }
    bool isEditing() const { return editing_; }
    LayerNameFieldLook look() const { return LayerNameFieldLook::of(text_, editable_, editing_, hover_->hovering()); }
    // Starts editing when the name is editable.
    void beginEditing();
    // Ends editing as the focus leaving would.
    void endEditing();
    // Ends editing with the text it started with, as Escape does.
    void cancelEditing();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void textEdited(const QString& text);
    void editingFinished(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRectF textRect() const;

    std::string text_;
    std::string editStart_;
    bool editable_ = false;
    bool editing_ = false;
    HoverTracker* hover_;
    QLineEdit* editor_;
};

} // namespace lorvo
