#pragma once

#include "model/LayerMapping.h"
#include "model/TriggerKey.h"

#include <QWidget>

#include <optional>

namespace lorvo {

// The drawn keyboard as the overlays and the onboarding window show it: a
// fixed width, one layer's mappings, its trigger key marked, not interactive
// and without selection. It follows the shared keyboard presentation.
QWidget* makeWindowKeyboard(const Mappings& mappings, std::optional<TriggerKey> triggerKey, double width,
                            QWidget* parent = nullptr);
// Shows other mappings on a board made by makeWindowKeyboard.
void setWindowKeyboardMappings(QWidget& board, const Mappings& mappings, std::optional<TriggerKey> triggerKey);

} // namespace lorvo
