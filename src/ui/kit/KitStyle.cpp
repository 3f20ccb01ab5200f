// SPDX-License-Identifier: MIT
#include "ui/kit/KitStyle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScrollBar>
#include <QStyleFactory>
#include <QWidget>

namespace lorvo::KitStyle {

QColor color(const PaletteColor& token, double opacity, AppearanceMatch match) {
    const std::uint32_t rgb = token.resolved(match);
    QColor result(PaletteColor::red(rgb), PaletteColor::green(rgb), PaletteColor::blue(rgb));
    result.setAlphaF(static_cast<float>(opacity));
    return result;
}

QFont font(double size, FontWeight weight) {
    QFont result = QGuiApplication::font();
    // Sizes are device-independent pixels; a point size keeps their fraction
    // (7.92, 11.55) where a pixel size would round it. Paint devices are at 96 dpi.
    result.setPointSizeF(size * 72.0 / 96.0);
    switch (weight) {
    case FontWeight::regular: result.setWeight(QFont::Normal); break;
    case FontWeight::medium: result.setWeight(QFont::Medium); break;
    case FontWeight::semibold: result.setWeight(QFont::DemiBold); break;
    case FontWeight::bold: result.setWeight(QFont::Bold); break;
    }
    return result;
}

QFont font(const FontToken& token) {
    // The desktop has no rounded design of its interface font; the standard one stands in.
    return font(token.size, token.weight);
}

void applyDarkAppearance(QApplication& /*application*/) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    const auto set = [&](QPalette::ColorRole role, const PaletteColor& token) {
        palette.setColor(QPalette::All, role, color(token));
    };
    set(QPalette::Window, Palette::background);
    set(QPalette::WindowText, Palette::ink);
    set(QPalette::Base, Palette::surface);
    set(QPalette::AlternateBase, Palette::backgroundSecondary);
    set(QPalette::ToolTipBase, Palette::backgroundSecondary);
    set(QPalette::ToolTipText, Palette::ink);
    set(QPalette::PlaceholderText, Palette::inkTertiary);
    set(QPalette::Text, Palette::ink);
    set(QPalette::Button, Palette::fill);
    set(QPalette::ButtonText, Palette::ink);
    set(QPalette::BrightText, Palette::ink);
    set(QPalette::Light, Palette::hairlineStrong);
    set(QPalette::Midlight, Palette::hairline);
    set(QPalette::Mid, Palette::hairline);
    set(QPalette::Dark, Palette::keycapBase);
    set(QPalette::Shadow, Palette::keycapBase);
    set(QPalette::Highlight, Palette::prominent);
    set(QPalette::HighlightedText, Palette::onProminent);
    set(QPalette::Link, Palette::accent);
    set(QPalette::LinkVisited, Palette::inkSecondary);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color(Palette::inkTertiary));
    palette.setColor(QPalette::Disabled, QPalette::Text, color(Palette::inkTertiary));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, color(Palette::inkTertiary));
    // Fusion etches disabled text (menu items among them) with the light
    // colour one pixel down and right; on the dark palette that reads as a
    // blurred double. Disabled text is its dimmer ink alone.
    palette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    QApplication::setPalette(palette);
}

} // namespace lorvo::KitStyle

namespace lorvo {

void fillBackground(QWidget& widget, const PaletteColor& token) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, KitStyle::color(token));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

void styleScrollBar(QScrollBar& bar) {
    const QColor handle = KitStyle::color(Palette::textTertiary, 0.45);
    bar.setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px;"
                       " margin: 1px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(handle.name(QColor::HexArgb)));
}

} // namespace lorvo
