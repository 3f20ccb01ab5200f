// SPDX-License-Identifier: MIT
#include "ui/kit/SymbolImages.h"

#include "ui/kit/ViewText.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace lorvo::SymbolImages {
namespace {

using Kind = Source::Kind;

// The names the views use, and what draws each. Theme icons are the symbolic
// icons of the Adwaita theme, which bootstrap installs.
constexpr std::pair<std::string_view, Source> sources[] = {
    {"app", {Kind::ownDrawing, "app"}},
    {"app.dashed", {Kind::ownDrawing, "app.dashed"}},
    {"arrow.clockwise", {Kind::themeIcon, "view-refresh-symbolic"}},
    {"arrow.down", {Kind::ownDrawing, "arrow.down"}},
    {"arrow.left", {Kind::ownDrawing, "arrow.left"}},
    {"arrow.right", {Kind::ownDrawing, "arrow.right"}},
    {"arrow.up", {Kind::ownDrawing, "arrow.up"}},
    {"backward.end.fill", {Kind::themeIcon, "media-skip-backward-symbolic"}},
    {"checkmark", {Kind::themeIcon, "object-select-symbolic"}},
    {"checkmark.circle", {Kind::ownDrawing, "checkmark.circle"}},
    {"checkmark.circle.fill", {Kind::themeIcon, "emblem-ok-symbolic"}},
    {"checkmark.shield", {Kind::ownDrawing, "checkmark.shield"}},
    {"chevron.right", {Kind::themeIcon, "go-next-symbolic"}},
    {"chevron.up.chevron.down", {Kind::ownDrawing, "chevron.up.chevron.down"}},
    {"clock", {Kind::ownDrawing, "clock"}},
    {"clock.arrow.circlepath", {Kind::themeIcon, "document-open-recent-symbolic"}},
    {"diamond.fill", {Kind::ownDrawing, "diamond.fill"}},
    {"exclamationmark.circle", {Kind::ownDrawing, "exclamationmark.circle"}},
    {"exclamationmark.shield", {Kind::ownDrawing, "exclamationmark.shield"}},
    {"exclamationmark.triangle", {Kind::ownDrawing, "exclamationmark.triangle"}},
    {"exclamationmark.triangle.fill", {Kind::themeIcon, "dialog-warning-symbolic"}},
    {"folder", {Kind::themeIcon, "folder-symbolic"}},
    {"folder.badge.questionmark", {Kind::ownDrawing, "folder.badge.questionmark"}},
    {"forward.end.fill", {Kind::themeIcon, "media-skip-forward-symbolic"}},
    {"gearshape", {Kind::themeIcon, "emblem-system-symbolic"}},
    {"globe", {Kind::ownDrawing, "globe"}},
    {"hand.raised", {Kind::ownDrawing, "hand.raised"}},
    {"icloud", {Kind::themeIcon, "weather-overcast-symbolic"}},
    {"keyboard", {Kind::themeIcon, "input-keyboard-symbolic"}},
    {"laptopcomputer", {Kind::themeIcon, "computer-symbolic"}},
    {"link", {Kind::ownDrawing, "link"}},
    {"magnifyingglass", {Kind::themeIcon, "system-search-symbolic"}},
    {"mic", {Kind::themeIcon, "audio-input-microphone-symbolic"}},
    {"moon", {Kind::themeIcon, "weather-clear-night-symbolic"}},
    {"pencil", {Kind::themeIcon, "document-edit-symbolic"}},
    {"playpause.fill", {Kind::ownDrawing, "playpause.fill"}},
    {"plus", {Kind::themeIcon, "list-add-symbolic"}},
    {"plus.app", {Kind::ownDrawing, "plus.app"}},
    {"rectangle.3.group", {Kind::ownDrawing, "rectangle.3.group"}},
    {"slider.horizontal.3", {Kind::ownDrawing, "slider.horizontal.3"}},
    {"speaker.slash.fill", {Kind::themeIcon, "audio-volume-muted-symbolic"}},
    {"speaker.wave.1.fill", {Kind::themeIcon, "audio-volume-low-symbolic"}},
    {"speaker.wave.3.fill", {Kind::themeIcon, "audio-volume-high-symbolic"}},
    {"square.stack.3d.up", {Kind::ownDrawing, "square.stack.3d.up"}},
    {"square.stack.3d.up.fill", {Kind::ownDrawing, "square.stack.3d.up.fill"}},
    {"sun.max", {Kind::themeIcon, "display-brightness-symbolic"}},
    {"sun.min", {Kind::ownDrawing, "sun.min"}},
    {"touchid", {Kind::themeIcon, "auth-fingerprint-symbolic"}},
    {"xmark", {Kind::themeIcon, "window-close-symbolic"}},
    {"xmark.circle.fill", {Kind::ownDrawing, "xmark.circle.fill"}},
    {"lock", {Kind::themeIcon, "system-lock-screen-symbolic"}},
    {"info.circle", {Kind::themeIcon, "dialog-information-symbolic"}},
};

// Our own drawings, on a 16 × 16 grid like the theme's symbolic icons. Only
// their shape counts: every symbol is recoloured when it is drawn. One line
// each, in name order, so that drawings added side by side merge cleanly.
// clang-format off
constexpr std::pair<std::string_view, std::string_view> drawings[] = {
    {"app", R"(<rect x="2" y="2" width="12" height="12" rx="3" fill="none" stroke="#000" stroke-width="1.5"/>)"},
    {"app.dashed", R"(<rect x="2" y="2" width="12" height="12" rx="3" fill="none" stroke="#000" stroke-width="1.5" stroke-dasharray="2.2 1.6"/>)"},
    {"arrow.down", R"(<path d="M8 2v11M3.5 9 8 13.5 12.5 9" fill="none" stroke="#000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>)"},
    {"arrow.left", R"(<path d="M14 8H3M7 3.5 2.5 8 7 12.5" fill="none" stroke="#000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>)"},
    {"arrow.right", R"(<path d="M2 8h11M9 3.5 13.5 8 9 12.5" fill="none" stroke="#000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>)"},
    {"arrow.up", R"(<path d="M8 14V3M3.5 7 8 2.5 12.5 7" fill="none" stroke="#000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>)"},
    {"checkmark.circle", R"(<circle cx="8" cy="8" r="6.25" fill="none" stroke="#000" stroke-width="1.5"/><path d="M5 8.2 7.1 10.3 11 5.9" fill="none" stroke="#000" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>)"},
    {"checkmark.shield", R"(<path d="M8 1.5 13.5 3.5V8c0 3.2-2.4 5.4-5.5 6.5C4.9 13.4 2.5 11.2 2.5 8V3.5Z" fill="none" stroke="#000" stroke-width="1.4" stroke-linejoin="round"/><path d="M5.5 8 7.3 9.8 10.6 6.2" fill="none" stroke="#000" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round"/>)"},
    {"chevron.up.chevron.down", R"(<path d="M4.5 6 8 2.5 11.5 6M4.5 10 8 13.5 11.5 10" fill="none" stroke="#000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>)"},
    {"clock", R"(<circle cx="8" cy="8" r="6.25" fill="none" stroke="#000" stroke-width="1.5"/><path d="M8 4.4V8l2.6 1.7" fill="none" stroke="#000" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>)"},
    {"diamond.fill", R"(<path d="M8 1.5 14.5 8 8 14.5 1.5 8Z"/>)"},
    {"exclamationmark.circle", R"(<circle cx="8" cy="8" r="6.25" fill="none" stroke="#000" stroke-width="1.5"/><path d="M8 4.5v4.2" stroke="#000" stroke-width="1.6" stroke-linecap="round"/><circle cx="8" cy="11.2" r="0.95"/>)"},
    {"exclamationmark.shield", R"(<path d="M8 1.5 13.5 3.5V8c0 3.2-2.4 5.4-5.5 6.5C4.9 13.4 2.5 11.2 2.5 8V3.5Z" fill="none" stroke="#000" stroke-width="1.4" stroke-linejoin="round"/><path d="M8 4.8v3.6" stroke="#000" stroke-width="1.5" stroke-linecap="round"/><circle cx="8" cy="10.8" r="0.9"/>)"},
    {"exclamationmark.triangle", R"(<path d="M8 1.8 14.6 13.6H1.4Z" fill="none" stroke="#000" stroke-width="1.4" stroke-linejoin="round"/><path d="M8 6v3.6" stroke="#000" stroke-width="1.5" stroke-linecap="round"/><circle cx="8" cy="11.6" r="0.85"/>)"},
    {"folder.badge.questionmark", R"(<path d="M1.6 4.2V12a1 1 0 0 0 1 1H8M1.6 4.2a1 1 0 0 1 1-1h3.1l1.4 1.5h6.3a1 1 0 0 1 1 1V8" fill="none" stroke="#000" stroke-width="1.3" stroke-linejoin="round"/><path d="M10.3 10.1a1.6 1.6 0 1 1 2.4 1.4c-.5.3-.7.6-.7 1.1" fill="none" stroke="#000" stroke-width="1.3" stroke-linecap="round"/><circle cx="12" cy="14.4" r=".8"/>)"},
    {"globe", R"(<g fill="none" stroke="#000" stroke-width="1.2"><circle cx="8" cy="8" r="6.4"/><ellipse cx="8" cy="8" rx="2.8" ry="6.4"/><path d="M1.6 8h12.8M2.6 4.8h10.8M2.6 11.2h10.8"/></g>)"},
    {"hand.raised", R"(<path d="M5 8V3.5a1 1 0 0 1 2 0V7.5V2.5a1 1 0 0 1 2 0V7.5V3.2a1 1 0 0 1 2 0V9l1-1.6a1 1 0 0 1 1.7 1L11.8 12c-.8 1.5-2 2.3-3.8 2.3-2.2 0-3.9-1.6-3.9-3.8V5a.95.95 0 0 1 1.9 0Z" fill="none" stroke="#000" stroke-width="1.1" stroke-linejoin="round"/>)"},
    {"link", R"(<g fill="none" stroke="#000" stroke-width="1.5" stroke-linecap="round"><path d="M7 4.5 8.6 2.9a2.9 2.9 0 0 1 4.1 4.1L11.1 8.6"/><path d="M9 11.5 7.4 13.1a2.9 2.9 0 0 1-4.1-4.1L4.9 7.4"/><path d="M6 10 10 6"/></g>)"},
    {"playpause.fill", R"(<path d="M1.5 3.5v9L8 8Z"/><rect x="9.5" y="3.5" width="2" height="9" rx=".5"/><rect x="12.5" y="3.5" width="2" height="9" rx=".5"/>)"},
    {"plus.app", R"(<rect x="2" y="2" width="12" height="12" rx="3" fill="none" stroke="#000" stroke-width="1.5"/><path d="M8 5v6M5 8h6" stroke="#000" stroke-width="1.5" stroke-linecap="round"/>)"},
    {"rectangle.3.group", R"(<g fill="none" stroke="#000" stroke-width="1.3"><rect x="1.5" y="2.5" width="6" height="5" rx="1.2"/><rect x="8.5" y="2.5" width="6" height="5" rx="1.2"/><rect x="4.5" y="8.5" width="7" height="5" rx="1.2"/></g>)"},
    {"slider.horizontal.3", R"(<g stroke="#000" stroke-width="1.3" stroke-linecap="round"><path d="M2 3.5h12M2 8h12M2 12.5h12"/></g><circle cx="5" cy="3.5" r="1.7"/><circle cx="11" cy="8" r="1.7"/><circle cx="7" cy="12.5" r="1.7"/>)"},
    {"square.stack.3d.up", R"(<g fill="none" stroke="#000" stroke-width="1.2" stroke-linejoin="round"><path d="M8 1.8 14 5 8 8.2 2 5Z"/><path d="M2 8 8 11.2 14 8"/><path d="M2 11 8 14.2 14 11"/></g>)"},
    {"square.stack.3d.up.fill", R"(<path d="M8 1.8 14 5 8 8.2 2 5Z"/><g fill="none" stroke="#000" stroke-width="1.2" stroke-linejoin="round"><path d="M2 8 8 11.2 14 8"/><path d="M2 11 8 14.2 14 11"/></g>)"},
    {"sun.min", R"(<circle cx="8" cy="8" r="2.6"/><g fill="none" stroke="#000" stroke-width="1.4" stroke-linecap="round"><path d="M8 2.6v.1M8 13.3v.1M2.6 8h.1M13.3 8h.1M4.2 4.2l.1.1M11.7 11.7l.1.1M4.2 11.8l.1-.1M11.7 4.3l.1-.1"/></g>)"},
    {"touchid.fallback", R"(<g fill="none" stroke="#000" stroke-width="1.1" stroke-linecap="round"><path d="M4 5.5a5 5 0 0 1 8 0M3.2 9a5 5 0 0 1 9.6-1.5M5.3 12.5a3 3 0 0 1 5.5-3.5M8 14V9.5"/></g>)"},
    {"xmark.circle.fill", R"(<path fill-rule="evenodd" d="M8 1.5a6.5 6.5 0 1 1 0 13 6.5 6.5 0 0 1 0-13ZM5.6 4.5 4.5 5.6 6.9 8 4.5 10.4l1.1 1.1L8 9.1l2.4 2.4 1.1-1.1L9.1 8l2.4-2.4-1.1-1.1L8 6.9Z"/>)"},
};
// clang-format on
// clang-format on
// clang-format on

std::optional<std::string_view> drawing(std::string_view name) {
    // A linear scan for an exact match, so "clock" is found and "Clock" is not. The view handed
    // back points into a string literal and stays valid for the life of the program.
    for (const auto& [key, svg] : drawings) {
        if (key == name) return svg;
    }
    // No entry of that name. svgOf turns this into empty bytes and exists into false, so an
    // ownDrawing row in the sources table shows nothing until the drawings table has a row under
    // the same name.
    return std::nullopt;
}

// The theme icon's file, searched once per name in the data folders' Adwaita theme.
QString themeIconFile(std::string_view icon) {
    // Lives as long as the process, so a name keeps the answer of its first search even if icon
    // files change later. The transparent std::less<> lets find take the string_view without
    // building a std::string first.
    static std::map<std::string, QString, std::less<>> found;
    // An empty path counts as a hit too: it records that the icon was searched for and not found.
    if (const auto cached = found.find(icon); cached != found.end()) return cached->second;
    QString path;
    const QString fileName = viewText(icon) + ".svg";
    // Every data folder holding the theme, in Qt's search order, which puts the user's own folder
    // before the system's. LocateDirectory is needed because the theme is a folder; by default
    // only files are matched.
    QStringList roots = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons/Adwaita"),
                                                  QStandardPaths::LocateDirectory);
    // Goes last, for when the data folders do not include /usr/share. If they do, the folder is
    // listed twice, which costs a second look only for an icon the earlier roots lack.
    roots << QStringLiteral("/usr/share/icons/Adwaita");
    for (const QString& root : roots) {
        // The subfolder an icon sits in is not known from its name, so each one is tried. A root
        // without a "scalable" folder gives an empty list and is passed over.
        for (const QString& context : QDir(root + "/scalable").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString candidate = root + "/scalable/" + context + "/" + fileName;
            if (QFile::exists(candidate)) {
                path = candidate;
                break;
            }
        }
        // The break above leaves only the loop over subfolders. This one ends the search itself,
        // so that a later root cannot replace what an earlier one supplied.
        if (!path.isEmpty()) break;
    }
    // Misses are stored as well as hits. Without that, each call of exists for an icon that is not
    // installed would walk all the folders again.
    found.emplace(std::string(icon), path);
    return path;
}

// The SVG text of a source, from the table or from disk. Each failure (no such drawing, no theme
// file, a file that will not open) gives empty bytes, which render rejects as invalid, so callers
// need to test only for a null image.
QByteArray svgOf(const Source& source) {
    if (source.kind == Kind::ownDrawing) {
        const auto svg = drawing(source.name);
        if (!svg) return {};
        // The table holds just the inner shapes, and this root element gives them their 16 × 16
        // coordinates. A point at x = 8 therefore lands in the middle at any size, at pixel 16 of
        // a 32-pixel image. The length is passed along because a string_view does not promise a
        // terminating zero.
        return QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" width="16" height="16">)") +
               QByteArray(svg->data(), static_cast<qsizetype>(svg->size())) + "</svg>";
    }
    const QString path = themeIconFile(source.name);
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Works in two passes: first the SVG is drawn in its own colours, then those are replaced by
// `color` while the transparency stays. That is why the black strokes in the drawings never reach
// the screen as black unless black is asked for.
QImage render(const QByteArray& svg, int pixels, const QColor& color) {
    QSvgRenderer renderer(svg);
    // Catches the empty bytes svgOf returns on failure as well as sizes of zero or less. The null
    // image is the signal for "draws nothing" that paint tests for.
    if (!renderer.isValid() || pixels <= 0) return {};
    // The format must have an alpha channel, since the recolouring below reads the drawing's
    // coverage from it.
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels. Left unfilled, their stray alpha would pass for
    // part of the drawing and be coloured with it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A theme icon that is not square is fitted inside the square instead of being stretched to
    // fill it. Our own drawings are square already.
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // One colour for every symbol: keep the drawing's coverage, take the colour given.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The fill covers the whole square, yet each pixel ends up with the colour's alpha times the
    // alpha already there. With opaque red, a pixel of alpha 0 stays clear, one of 128 becomes
    // half-transparent red and one of 255 solid red. A colour that is itself half transparent
    // halves these again, so symbols fade along with their colour.
    painter.fillRect(image.rect(), color);
    return image;
}

} // namespace

// The table is not in name order to its end ("lock" comes after "xmark.circle.fill"), so it is
// searched from the front and must not be given a binary search as it stands. The Source returned
// is a copy whose name points at static text, so it can be kept.
std::optional<Source> source(std::string_view symbol) {
    for (const auto& [name, found] : sources) {
        if (name == symbol) return found;
    }
    return std::nullopt;
}

// Answers without rendering: a drawing needs its row in the table, a theme icon its file on disk.
// The first question about a theme icon may search the folders; later ones use the remembered
// path.
bool exists(std::string_view symbol) {
    const auto found = source(symbol);
    if (!found) return false;
    if (found->kind == Kind::ownDrawing) return drawing(found->name).has_value();
    // The exception for "touchid" mirrors the swap made in image. Change the two together, or this
    // would deny a symbol that image still draws.
    return !themeIconFile(found->name).isEmpty() || (symbol == "touchid" && drawing("touchid.fallback"));
}

// Resolves the name, swaps in the fallback if needed, then looks in the cache and renders only on
// a miss. Unknown names leave before the cache, so they take up no room in it.
QImage image(std::string_view symbol, int pixels, const QColor& color) {
    auto found = source(symbol);
    if (!found) return {};
    // A theme without its fingerprint icon still shows the key's symbol.
    if (symbol == "touchid" && themeIconFile(found->name).isEmpty())
        found = Source{Kind::ownDrawing, "touchid.fallback"};
    using CacheKey = std::tuple<std::string, int, QRgb>;
    // The colour is part of the key because render bakes it into the pixels: one symbol at 16
    // pixels in two colours takes two entries.
    static std::map<CacheKey, QImage> cache;
    // Keyed by the symbol asked for, not by the source chosen. This holds for "touchid" because
    // themeIconFile repeats its first answer, so the choice between icon and fallback does not
    // change while the program runs. rgba() includes alpha, which keeps a faded colour apart from
    // the full one.
    const CacheKey key{std::string(symbol), pixels, color.rgba()};
    if (const auto cached = cache.find(key); cached != cache.end()) return cached->second;
    // A null result is cached like any other, so a symbol that cannot be drawn is not read and
    // parsed again at each repaint.
    QImage result = render(svgOf(*found), pixels, color);
    // Tested before the insert, so the map can reach 513 entries; the next miss then empties it
    // and starts again from one. Everything goes at once because no order of use is kept. Images
    // already handed out stay valid, as QImage copies share their pixels by reference count.
    if (cache.size() > 512) cache.clear();
    cache.emplace(key, result);
    return result;
}

void paint(QPainter& painter, const QRectF& rect, std::string_view symbol, double size, const QColor& color) {
    // The smallest of the three keeps the square inside the rectangle: size 20 in a 24 × 16
    // rectangle gives a side of 16. An empty rectangle gives zero or less and draws nothing.
    const double side = std::min({size, rect.width(), rect.height()});
    if (side <= 0) return;
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Turns points into device pixels so the symbol stays sharp on scaled screens. Rounding up
    // avoids enlarging the image: 13 points at a scale of 1.5 make 19.5, so 20 pixels are
    // rendered. It also gives at least one pixel for any side above zero.
    const QImage symbolImage = image(symbol, static_cast<int>(std::ceil(side * scale)), color);
    if (symbolImage.isNull()) return;
    // Centred by halves: in a 24 × 16 rectangle at the origin with a side of 16, the centre is
    // (12, 8) and the square starts at (4, 0).
    const QRectF target(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    // The target is in points while the image is in device pixels. Drawing into a rectangle does
    // the scaling, so the image needs no device pixel ratio of its own and the cache can serve any
    // painter.
    painter.drawImage(target, symbolImage);
}

} // namespace lorvo::SymbolImages
