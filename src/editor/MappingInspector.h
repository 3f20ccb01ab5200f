// SPDX-License-Identifier: MIT
#pragma once

#include "editor/MappingInspectorState.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace lorvo {

class CycleChip;
class KeyboardPresentation;
class KeyChooser;
class MappingOutputSection;

// The inspector of one key or swipe: the trigger notice for a key that
// triggers a layer, else the swipe hint, the application's Default, the
// output section and, for a key output, the modifier chips over the key
// chooser. Its chips and chooser stay while only the mapping changes.
class MappingInspector : public QWidget {
public:
    MappingInspector(AppModel& model, KeyboardPresentation& keyboard, std::string source, bool isGesture,
                     QWidget* parent = nullptr);

    void refresh();
    const MappingInspectorState& state() const { return state_; }
    MappingInspectorState& state() { return state_; }
    KeyChooser* chooser() const { return chooser_; }
    const std::vector<CycleChip*>& chips() const { return chips_; }
    MappingOutputSection* outputSection() const { return output_; }

private:
    struct Shape {
        bool isNotice = false;
        bool hasApplication = false;
        bool isKeyOutput = true;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    Shape shape() const;
    void build(const Shape& shape);
    void clear();

    AppModel& model_;
    KeyboardPresentation& keyboard_;
    MappingInspectorState state_;
    QVBoxLayout* stack_;
    std::optional<Shape> built_;
    bool loaded_ = false;
    std::optional<LayerMapping> shownMapping_;
    QWidget* outputHost_ = nullptr;
    MappingOutputSection* output_ = nullptr;
    QLabel* noticeMessage_ = nullptr;
    QLabel* savedMapping_ = nullptr;
    QLabel* applicationName_ = nullptr;
    QLabel* defaultLine_ = nullptr;
    QLabel* usingDefault_ = nullptr;
    std::vector<CycleChip*> chips_;
    KeyChooser* chooser_ = nullptr;
};

} // namespace lorvo
