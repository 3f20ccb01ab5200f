// SPDX-License-Identifier: MIT
// Renders the kit's keycaps, panels and a keyboard of each shape offscreen
// into PNG files in the build folder (kit-*.png), to be looked at, and checks
// that every legend the kit prints has a glyph in the installed fonts.
#include "KitBoardPicture.h"
#include "KitTestSupport.h"

#include "platform/qt/QtImage.h"
#include "platform/sim/FixedReduceMotionSetting.h"
#include "support/WidgetTest.h"
#include "ui/kit/BoardLayout.h"
#include "ui/kit/Deck.h"
#include "ui/kit/KeyCell.h"
#include "ui/kit/KeycapPainter.h"
#include "ui/kit/KeycapView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/ReduceMotion.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/TypeScale.h"
#include "ui/kit/WindowPanel.h"

#include <QApplication>
#include <QGlyphRun>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace lorvo {
namespace {

// Fonts and widgets need a running QApplication, so the tests here take their set-up from
// WidgetTest: add new ones with TEST_F on this class, not with TEST.
class KitScreenshotTests : public test::WidgetTest {};

// An image twice the size in pixels (or `density` times), as on a high-density screen, filled with the window
// background.
QImage canvas(QSizeF size, double density = 2) {
    // The size is in points and the image in pixels: 70×70 points at density 2 make 140×140
    // pixels. With the ratio set before a painter is opened, the painter takes points too.
    QImage image((size * density).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    // A new QImage holds undefined pixels, so it is filled before anything is compared or saved.
    image.fill(KitStyle::color(Palette::background));
    return image;
}

void save(const QImage& image, const std::string& name) {
    const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/" + name;
    // A failed assertion leaves this helper only, not the test that called it, so a test that
    // saves several pictures goes on to the next. QImage does not create folders; the target must
    // exist already.
    ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
}

// Whether the fonts draw every character of `text` with a real glyph (no empty box).
bool hasEveryGlyph(const std::string& text, const QFont& font) {
    QTextLayout layout(QString::fromStdString(text), font);
    // The glyphs are known only after a line has been laid out between these calls. The layout may
    // take characters from fallback fonts, which then come as runs of their own, so all runs are
    // looked at below.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    // No run at all means that nothing would be drawn, which counts as a failure and not as a text
    // without gaps.
    if (runs.isEmpty()) return false;
    for (const QGlyphRun& run : runs) {
        for (const quint32 glyph : run.glyphIndexes()) {
            // Glyph 0 is by convention the font's picture for a missing character.
            if (glyph == 0) return false;
        }
    }
    return true;
}

TEST_F(KitScreenshotTests, EveryLegendTheKitPrintsHasAGlyph) {
    const char* legends[] = {"英数", "かな", "⌘", "⌥", "⌃", "⇧", "⇪", "fn", "⇧L", "⌘R", "▽", "✕", "↩", "⌫", "⌦",
                             "⇥",    "⎋",    "␣", "⌤", "←", "→", "↓", "↑",  "↖",  "↘",  "⇞", "⇟", "§", "¥", "·"};
    const QFont font = KitStyle::font(TypeScale::label);
    for (const char* legend : legends) EXPECT_TRUE(hasEveryGlyph(legend, font)) << legend;
}

TEST_F(KitScreenshotTests, EverySymbolTheKeyboardNamesDraws) {
    for (const char* symbol : {"touchid", "globe", "sun.min", "sun.max", "rectangle.3.group", "magnifyingglass", "mic",
                               "moon", "backward.end.fill", "playpause.fill", "forward.end.fill", "speaker.slash.fill",
                               "speaker.wave.1.fill", "speaker.wave.3.fill"}) {
        EXPECT_TRUE(SymbolImages::exists(symbol)) << symbol;
        const QImage image = SymbolImages::image(symbol, 32, Qt::white);
        // The pixels are read next, so a null image has to end the test here.
        ASSERT_FALSE(image.isNull()) << symbol;
        // A symbol can be known by name and still draw nothing. White on a transparent ground
        // leaves alpha above 0 just where something was drawn, and more than 20 such pixels rule
        // out a stray dot.
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
        EXPECT_GT(inked, 20) << symbol;
    }
    EXPECT_FALSE(SymbolImages::exists("no.such.symbol"));
    // An unknown name gives a null image and no placeholder, so a caller can tell the two apart.
    EXPECT_TRUE(SymbolImages::image("no.such.symbol", 32, Qt::white).isNull());
}

QImage keycapPicture(const Keycap& keycap, QPointF origin, const KeycapTransition& transition = {},
                     double density = 2) {
    // The canvas grows with the origin, leaving 70 points to the right of it and below it. The
    // key, its shadow and its selection must fit in there, or the comparisons would miss what is
    // cut off.
    QImage image = canvas(QSizeF(origin.x() + 70, origin.y() + 70), density);
    QPainter painter(&image);
    paintKeycap(painter, origin, keycap, transition);
    return image;
}

TEST_F(KitScreenshotTests, AKeptPictureLooksLikeTheKeyPaintedAnew) {
    Keycap keycap;
    keycap.label = "Q";
    keycap.secondary = "⌘Z";
    keycap.castsShadow = true;
    keycap.isSelected = true;
    const QPointF origin(10.25, 12.5); // kept pictures start on quarter pixels
    // The kept pictures outlast a single paint and are shared between tests. Emptying them makes
    // the first picture a real painting and the second one a reuse of it.
    forgetKeycapPictures();
    const QImage first = keycapPicture(keycap, origin);
    const QImage kept = keycapPicture(keycap, origin);
    EXPECT_EQ(first, kept);
    // A key that has only just begun to light is painted directly each time.
    const QImage animating = keycapPicture(keycap, origin, KeycapTransition{0.0, 0.0001});
    // The two ways of painting may round edges differently, so this is no exact comparison: a
    // pixel counts as different when its red or green is off by more than 8 of 255, and fewer than
    // one pixel in fifty may be.
    int differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb a = first.pixel(x, y), b = animating.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8) ++differing;
        }
    }
    EXPECT_LT(differing, first.width() * first.height() / 50); // the same key, at most a sliver apart

    // The kept pictures are deliberately not emptied here: a new label must not bring back the
    // picture of "Q".
    keycap.label = "W";
    EXPECT_NE(keycapPicture(keycap, origin), first);
}

// Keys of one shape and colour share the kept pictures of what lies under
// and over their legends; a key that differs from another in anything those
// show, or only in its legends, or in where it stands, still looks exactly as
// when it is painted alone, at every density.
TEST_F(KitScreenshotTests, AKeyPaintedAfterAnotherLooksAsWhenPaintedAlone) {
    // One way in which a second key differs from the first. The change is applied to a copy of the
    // first key; the two offsets are added up and default to none.
    struct Case {
        const char* name;
        std::function<void(Keycap&)> change;
        QPointF shift = {};  // where it stands, from the other: in points
        QPointF pixels = {}; // and in device pixels
    };
    const Case cases[] = {
        {"another legend", [](Keycap& k) { k.label = "W"; }},
        {"another secondary legend", [](Keycap& k) { k.secondary = "⌘X"; }},
        {"another legend elsewhere", [](Keycap& k) { k.label = "E"; }, QPointF(100, 60)},
        {"a legend over the border", [](Keycap& k) { k.label = "W W W W W W W W W W W W W W"; }},
        {"wider", [](Keycap& k) { k.width += 6; }},
        {"taller", [](Keycap& k) { k.height += 6; }},
        {"rounder", [](Keycap& k) { k.cornerRadius = 12; }},
        {"notched", [](Keycap& k) { k.returnNotch = 8; }},
        {"lit", [](Keycap& k) { k.isLit = true; }},
        {"inactive", [](Keycap& k) { k.isInactive = true; }},
        {"pressed", [](Keycap& k) { k.isPressed = true; }},
        {"without its shadow", [](Keycap& k) { k.castsShadow = false; }},
        {"ringed", [](Keycap& k) { k.isRinged = true; }},
        {"not selected", [](Keycap& k) { k.isSelected = false; }},
        {"with the indicator", [](Keycap& k) { k.hasIndicator = true; }},
        {"with the indicator of a larger legend",
         [](Keycap& k) {
             k.hasIndicator = true;
             k.legendSize = 16;
         }},
        {"a quarter pixel over", [](Keycap&) {}, {}, QPointF(0.25, 0)},
        {"half a pixel down", [](Keycap&) {}, {}, QPointF(0, 0.5)},
    };
    // This origin is on no quarter pixel at any of the densities, for example 10.3 × 2 = 20.6, so
    // the rounding of the position is tested along with the rest.
    const QPointF origin(10.3, 12.7);
    // At 1.25 and 1.5 a whole point is not a whole number of pixels, which is where a reused
    // picture would most easily land a little off.
    for (const double density : {1.0, 1.25, 1.5, 2.0}) {
        Keycap first;
        first.label = "Q";
        first.secondary = "⌘Z";
        first.castsShadow = true;
        first.isSelected = true;
        for (const Case& c : cases) {
            Keycap second = first;
            c.change(second);
            // Emptied twice for each case: here so that the second key is painted from nothing,
            // and again below so that only pictures of the first key are there to be reused.
            // Without the second call the key would find its own picture and the comparison would
            // prove nothing.
            forgetKeycapPictures();
            // Dividing by the density turns device pixels into points: a quarter pixel at density
            // 2 is 0.125 points.
            const QPointF at = origin + c.shift + c.pixels / density;
            const QImage alone = keycapPicture(second, at, {}, density);
            forgetKeycapPictures();
            // The picture itself is not needed; painting it fills the store with the first key's
            // parts.
            keycapPicture(first, origin, {}, density);
            // The images must match exactly, with no tolerance: a reused part that is one shade
            // off would show as soon as two like keys stand side by side.
            EXPECT_TRUE(keycapPicture(second, at, {}, density) == alone) << c.name << " at " << density;
        }
    }
}

TEST_F(KitScreenshotTests, WithReduceMotionOnAKeyPressesAndLightsAtOnce) {
    auto setting = std::make_shared<FixedReduceMotionSetting>(true);
    // The setting is installed for the whole program, not for one view, so it has to be in place
    // before the key changes and be taken out again at the end.
    ReduceMotion::install(setting);
    Keycap keycap;
    keycap.label = "K";
    KeycapView view(keycap);
    // The view is never shown and no layout sizes it, so it gets its preferred size by hand;
    // grab() then renders it offscreen.
    view.resize(view.sizeHint());
    const QImage resting = view.grab().toImage();
    Keycap pressed = keycap;
    pressed.isPressed = true;
    pressed.isLit = true;
    view.setKeycap(pressed);
    const QImage atOnce = view.grab().toImage();
    // The grab comes straight after the change, with no event loop in between, so a difference
    // means that the new state was reached without an animation.
    EXPECT_NE(atOnce, resting);

    // Changing the shared setting is enough, with no second install. A new view is needed, as the
    // first one already stands in its pressed state.
    setting->set(false);
    KeycapView animated(keycap);
    animated.resize(animated.sizeHint());
    animated.setKeycap(pressed);
    EXPECT_EQ(animated.grab().toImage(), resting); // the animations have only begun
    EXPECT_NE(animated.grab().toImage(), atOnce);
    // The setting is removed so that later tests in the same program do not run with this one.
    ReduceMotion::install(nullptr);
}

TEST_F(KitScreenshotTests, KeycapsInEveryState) {
    // A key and the caption printed under it, which is what tells the states apart in the picture.
    struct Cell {
        const char* caption;
        Keycap keycap;
    };
    // The common starting point, 52×52 with a shadow. The call gives a new key each time and the
    // list takes a copy, so a key has to be finished before it is added.
    const auto key = [](std::string label) {
        Keycap keycap;
        keycap.label = std::move(label);
        keycap.width = 52;
        keycap.height = 52;
        keycap.castsShadow = true;
        return keycap;
    };
    std::vector<Cell> cells;
    cells.push_back({"normal", key("A")});
    Keycap shifted = key("1");
    shifted.secondary = "!";
    shifted.secondaryAbove = true;
    cells.push_back({"shifted", shifted});
    Keycap lit = key("L");
    lit.isLit = true;
    cells.push_back({"lit", lit});
    Keycap inactive = key("I");
    inactive.isInactive = true;
    inactive.secondary = "sub";
    cells.push_back({"inactive", inactive});
    Keycap ghosted = key("G");
    ghosted.isGhosted = true;
    ghosted.secondary = "⌘C";
    ghosted.secondaryIsMapping = true;
    cells.push_back({"ghosted", ghosted});
    Keycap selected = key("S");
    selected.isSelected = true;
    cells.push_back({"selected", selected});
    Keycap ringed = key("R");
    ringed.isRinged = true;
    cells.push_back({"ringed", ringed});
    Keycap pressed = key("P");
    pressed.isPressed = true;
    cells.push_back({"pressed", pressed});
    Keycap caps = key("⇪");
    caps.hasIndicator = true;
    caps.secondary = "caps lock";
    caps.alignment = HorizontalAlignment::leading;
    caps.width = 80;
    cells.push_back({"indicator", caps});
    Keycap mapping = key("J");
    mapping.secondary = "⌘⇧Z";
    mapping.secondaryIsMapping = true;
    cells.push_back({"mapping", mapping});
    Keycap app = key("M");
    // The picture depends on the installed icons: without this file the icon is empty. No check
    // rests on it.
    app.secondaryImage =
        std::make_shared<QtImage>(QIcon(QStringLiteral("/usr/share/icons/Adwaita/48x48/places/folder.png")));
    app.secondaryIsMapping = true;
    cells.push_back({"app icon", app});
    Keycap symbol = key("");
    symbol.symbol = "touchid";
    cells.push_back({"symbol", symbol});
    Keycap globe = key("fn");
    // Both the label and the symbol are set: the symbol takes the label's place, and "fn" appears
    // as the secondary legend.
    globe.symbol = "globe";
    globe.secondary = "fn";
    globe.alignment = HorizontalAlignment::leading;
    cells.push_back({"globe", globe});
    cells.push_back({"eisu", key("英数")});
    cells.push_back({"kana", key("かな")});
    Keycap modifiers = key("⌘⌥⌃⇧");
    modifiers.width = 80;
    cells.push_back({"glyphs", modifiers});
    Keycap function = key("F1");
    function.secondarySymbol = "sun.min";
    cells.push_back({"function", function});
    Keycap longLegend = key("Toggle layer");
    longLegend.legendSize = 9;
    cells.push_back({"long", longLegend});
    Keycap notch = key("return");
    notch.height = 108;
    notch.width = 60;
    // The lower half is 14 narrower than the upper, 46 of 60, and the legend is set to the right,
    // away from the notch.
    notch.returnNotch = 14;
    notch.alignment = HorizontalAlignment::trailing;
    notch.legendSize = 10;
    cells.push_back({"return", notch});
    // Two states that compete: the lit colours win, but the base is still faded as on an inactive
    // key.
    Keycap litInactive = key("LI");
    litInactive.isLit = true;
    litInactive.isInactive = true;
    cells.push_back({"lit+inactive", litInactive});
    Keycap small = key("x");
    // At this size the smallest allowed lengths take over: a depth of 1 and a radius of 3.
    small.width = 10;
    small.height = 10;
    small.legendSize = 7;
    cells.push_back({"10×10", small});

    constexpr double cellWidth = 100, cellHeight = 140;
    constexpr int columns = 5;
    // Adding columns − 1 rounds the division up, so a last row that is not full still gets its
    // space: 21 cells give (21 + 4) / 5 = 5 rows.
    const int rows = static_cast<int>((cells.size() + columns - 1) / columns);
    QImage image = canvas(QSizeF(cellWidth * columns, cellHeight * rows));
    QPainter painter(&image);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The remainder gives the column and the whole quotient the row, so cell 7 stands in
        // column 2 of row 1, at (200, 140). The division must be done on integers, before the
        // cast.
        const double x = static_cast<double>(i % columns) * cellWidth;
        const double y = static_cast<double>(i / columns) * cellHeight;
        const Keycap& keycap = cells[i].keycap;
        // Keys are centred by their own width, a 52-point one starting 24 into its cell, but they
        // share a top edge, so tall and small ones still line up.
        paintKeycap(painter, QPointF(x + (cellWidth - keycap.width) / 2, y + 14), keycap);
        // The pen and font are set again for each caption, so that it does not depend on what
        // painting the key left in the painter.
        painter.setPen(KitStyle::color(Palette::inkSecondary));
        painter.setFont(KitStyle::font(TypeScale::caption));
        painter.drawText(QRectF(x, y + cellHeight - 22, cellWidth, 18), Qt::AlignCenter, cells[i].caption);
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    save(image, "kit-keycaps.png");
}

TEST_F(KitScreenshotTests, AKeyboardOfEachShape) {
    test::PresentationFixture fixture;
    auto& presentation = fixture.make();
    for (const auto shape :
         {KeyboardPresentation::Shape::ansi, KeyboardPresentation::Shape::iso, KeyboardPresentation::Shape::jis}) {
        // The shape goes straight to the board and not through an override, so one presentation
        // with the same legends serves all three pictures.
        const test::KitBoardPicture board{shape, 760};
        // The 40 extra points and the shift by 20 leave an even margin around the board, so a
        // shadow at its edge is not cut off.
        QImage image = canvas(board.size() + QSizeF(40, 40));
        QPainter painter(&image);
        painter.translate(20, 20);
        board.paint(painter, presentation);
        painter.end();
        // The raw value of the shape becomes part of the file name, as in kit-board-ISO.png, so
        // the pictures do not overwrite each other.
        save(image, "kit-board-" + std::string(rawValue(shape)) + ".png");
    }
}

TEST_F(KitScreenshotTests, PanelsAndDeck) {
    QWidget window;
    window.resize(520, 220);
    // A plain widget does not promise to fill itself; with this on it paints its background colour
    // behind the panel and the deck.
    window.setAutoFillBackground(true);
    auto* sidebarContent = new QLabel("Layers\nBase\nNavigation");
    sidebarContent->setTextFormat(Qt::PlainText);
    sidebarContent->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    sidebarContent->setMargin(10);
    sidebarContent->setAutoFillBackground(true);
    // The palette is a copy, so it has to be set again after the change. The colour has an effect
    // because the label fills its own background.
    QPalette contentPalette = sidebarContent->palette();
    contentPalette.setColor(QPalette::Window, KitStyle::color(Palette::backgroundSecondary));
    sidebarContent->setPalette(contentPalette);
    // The window is the parent of both the panel and the deck and deletes them when it goes out of
    // scope; nothing here deletes them by hand.
    auto* panel = new WindowPanel(sidebarContent, &window);
    panel->setGeometry(16, 16, 180, 188);
    auto* deckContent = new QLabel("A deck");
    deckContent->setTextFormat(Qt::PlainText);
    deckContent->setAlignment(Qt::AlignCenter);
    auto* deck = new Deck(deckContent, 16, 14, true, &window);
    deck->setGeometry(230, 30, 260, 150);
    window.show();
    QImage image = window.grab().toImage();
    EXPECT_FALSE(image.isNull());
    // The deck fills its whole frame, up to its far corner.
    const QColor background = KitStyle::color(Palette::background);
    // The two points lie 14 in from opposite corners, at (244, 44) and (475, 165), past the
    // rounding and the edge. A deck painted too small would leave the far one in the window's
    // darker background, hence the step of 20 in lightness.
    for (const QPoint inside :
         {deck->geometry().topLeft() + QPoint(14, 14), deck->geometry().bottomRight() - QPoint(14, 14)}) {
        EXPECT_GT(image.pixelColor(inside).lightness(), background.lightness() + 20) << inside.x() << "," << inside.y();
    }
    save(image, "kit-panels.png");
}

} // namespace
} // namespace lorvo

namespace lorvo {
namespace {

// The board as the drawn keyboard lays it out: every cell from the layout, every keycap from the cell's
// own decisions, so a cell that misplaces or cuts its legend shows here.
TEST_F(KitScreenshotTests, TheBoardLaidOutCellByCell) {
    test::PresentationFixture fixture;
    auto& presentation = fixture.make();
    const Mappings none;
    Mappings mapped;
    // Two keys differ from the rest, to show several decisions in one picture: "h" sends the left
    // arrow and is selected, "j" is blocked and marked as changed. The other keys have neither a
    // mapping of their own nor an inherited one.
    mapped["h"] = LayerMapping::action(Action::sendKey(KeyBinding{"leftArrow", {}}));
    mapped["j"] = LayerMapping::blocked();
    const KeyCellInputs inputs{.keyboard = presentation,
                               .mappings = mapped,
                               .inherited = none,
                               .selected = std::string("h"),
                               .changedKeys = {"j"}};
    // The layout is worked out once for a width of 760, and its height and corner radius follow
    // from that, so the canvas is sized after this call.
    const auto layout = BoardLayout::make(760, KeyboardGeometry::Shape::ansi);
    QImage image = canvas(QSizeF(layout.width + 40, layout.height + 40));
    QPainter painter(&image);
    painter.translate(20, 20);
    // The deck goes first, because the keys are painted over it.
    paintDeck(painter, QRectF(0, 0, layout.width, layout.height), layout.cornerRadius);
    for (const auto& cell : layout.cells) {
        // The cell's size, the unit and the notch all come from the layout, and keyCell() turns
        // them and the inputs into a finished keycap. Nothing is adjusted between this and the
        // painting, so an error in either step stays visible.
        const auto shown = keyCell(cell.key, cell.frame.width, cell.frame.height, layout.unit, cell.notch, inputs);
        paintKeycap(painter, QPointF(cell.frame.x, cell.frame.y), shown.keycap);
    }
    painter.end();
    save(image, "kit-board-laid-out.png");
}

} // namespace
} // namespace lorvo
