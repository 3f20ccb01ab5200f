// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/Keycap.h"
#include "ui/kit/KeycapOutline.h"

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace lorvo {

QPainterPath toPainterPath(const KitPath& path);
QPainterPath keycapPath(const KeycapOutline& outline, const QRectF& rect);

// How far a keycap is between its states while it animates: 0 is the flag
// off, 1 on. Without a value the flag itself counts.
struct KeycapTransition {
    std::optional<double> pressed;
    std::optional<double> lit;
};

// Draws one key with its top-left corner at `origin`, as every keyboard
// picture and key list shows it. The selection ring reaches 2.5 points
// outside the key on every side.
// Keys at rest are painted once and then copied from pictures the painter
// keeps; a key in the middle of an animation is painted each time.
void paintKeycap(QPainter& painter, QPointF origin, const Keycap& keycap, const KeycapTransition& transition = {});
// Drops the kept pictures of keys and decks, for when the interface font changes.
void forgetKeycapPictures();

// The padded panel the drawn keyboard sits on: its rounded, lightly shaded
// background and edge, drawn in `rect` (the shadow of an elevated deck is the
// widget's; see Deck).
void paintDeck(QPainter& painter, const QRectF& rect, double cornerRadius);

} // namespace lorvo
