// SPDX-License-Identifier: MIT
// The chord badge and the mapping row as widgets: their size, what they
// draw for each kind of mapping, and a picture of each (badge-rows.png).
#include "KitTestSupport.h"
#include "support/WidgetTest.h"

#include "platform/qt/QtImage.h"
#include "ui/kit/ChordBadgeView.h"
#include "ui/kit/MappingRowView.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

namespace lorvo {
namespace {

// Builds badges and mapping rows as real widgets and checks the size hint, text, icon and
// accessible name they report, then renders a board of them to a file. Rows find icons through a
// lookup passed to them, so the results depend on one made-up application and not on what the
// machine has installed. In the tests with badges, the presentation fixture is declared before the
// widgets, so it is destroyed after them.
class BadgeRowWidgetTests : public test::WidgetTest {};

// An icon cache that holds one application's icon, drawn as a filled square.
MappingRowView::IconLookup cacheWithMail() {
    // Null for every other ID tells the row that it has no icon and must fall back to a symbol.
    // The pixmap is created when the lookup is called, and a QPixmap needs a running GUI
    // application, so call it from inside a widget test.
    return [](std::string_view bundleID) -> std::shared_ptr<Image> {
        if (bundleID != "org.gnome.Mail") return nullptr;
        QPixmap pixmap(64, 64);
        pixmap.fill(QColor(0x30, 0x80, 0xF0));
        return std::make_shared<QtImage>(QIcon(pixmap));
    };
}

TEST_F(BadgeRowWidgetTests, BadgeGrowsPastItsMinimumForALongTrigger) {
    test::PresentationFixture fixture;
    const auto& keyboard = fixture.make();
    // The braces hold the layer, whether it is selected, and the minimum width and height. A base
    // layer has no trigger, so the badge shows a dot and stays at exactly 30 by 22.
    ChordBadgeView base({Layer::makeBase(), true, 30, 22}, keyboard);
    EXPECT_EQ(base.look().text, "·");
    EXPECT_EQ(base.sizeHint(), QSize(30, 22));
    Layer layer = Layer::make(1);
    layer.trigger = test::trigger(R"({"key":"space","modifiers":["command","option","shift","control"]})");
    ChordBadgeView wide({layer, false, 30, 22}, keyboard);
    // Four modifiers and a key need more than 30 points, so the width follows the text while the
    // height keeps its minimum.
    EXPECT_GT(wide.sizeHint().width(), 30);
    EXPECT_EQ(wide.sizeHint().height(), 22);
    // The glyphs are drawn; assistive technology hears the keys' names.
    EXPECT_EQ(wide.accessibleName().toStdString(), "Super + Alt + Shift + Ctrl + " + keyboard.displayName("space"));
    EXPECT_EQ(base.accessibleName(), QStringLiteral("No trigger"));
}

TEST_F(BadgeRowWidgetTests, RowShowsTheIconItCanAndTheCaptionOverTheDestination) {
    struct Case {
        const char* name;
        std::optional<MacAction> action;
        MappingRowIcon::Kind icon;
        double textLeft; // keycap 24, 6, arrow 8, 6, then the icon and 6
    };
    // Without an action the icon and its gap both disappear, which leaves 24 + 6 + 8 + 6 = 44. An
    // application icon 18 wide moves the text to 44 + 18 + 6 = 68; a symbol uses its own width
    // instead.
    const Case cases[] = {
        {"no action", std::nullopt, MappingRowIcon::Kind::none, 44},
        {"installed app", MacAction::application({{}, "org.gnome.Mail", "Mail"}), MappingRowIcon::Kind::applicationIcon,
         44 + 18 + 6},
        {"app not installed", MacAction::application({{}, "com.example.Gone", "Gone"}), MappingRowIcon::Kind::symbol,
         44 + MappingRowView::symbolSize + 6},
        {"link", MacAction::url("https://example.com"), MappingRowIcon::Kind::symbol,
         44 + MappingRowView::symbolSize + 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MappingRowView row({"A", "B", std::nullopt, c.action}, cacheWithMail());
        // textRect() is read from a row that has been given a size, so the resize comes first.
        row.resize(300, row.sizeHint().height());
        EXPECT_EQ(row.icon().kind, c.icon);
        EXPECT_DOUBLE_EQ(row.textRect().left(), c.textLeft);
    }
    // The caption replaces the destination in the accessible name as well, so the arrow is not
    // read out.
    MappingRowView captioned({"H", "←", std::string("Back"), std::nullopt}, cacheWithMail());
    EXPECT_EQ(captioned.row().shownText(), "Back");
    EXPECT_EQ(captioned.accessibleName(), QStringLiteral("H, Back"));
}

TEST_F(BadgeRowWidgetTests, Picture) {
    test::PresentationFixture fixture;
    const auto& keyboard = fixture.make();
    QWidget board;
    // The layout installs itself on the board, and widgets added to it become the board's
    // children. Destroying the board on the stack therefore frees everything made with new here.
    auto* column = new QVBoxLayout(&board);
    column->setContentsMargins(12, 12, 12, 12);
    auto* badges = new QWidget;
    auto* badgeRow = new QHBoxLayout(badges);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    Layer layer = Layer::make(1);
    layer.trigger = test::trigger(R"({"key":"q","modifiers":["command","option"]})");
    Layer longLayer = Layer::make(2);
    longLayer.trigger = test::trigger(R"({"key":"space","modifiers":["command","option","shift","control"]})");
    for (const auto& [shown, selected] : {std::pair{Layer::makeBase(), false}, std::pair{Layer::makeBase(), true},
                                          std::pair{layer, false}, std::pair{layer, true}, std::pair{longLayer, false}})
        badgeRow->addWidget(new ChordBadgeView({shown, selected, 30, 22}, keyboard));
    badgeRow->addStretch();
    column->addWidget(badges);
    // The lookup knows one application, so the first application row shows an icon and the second
    // a symbol. The last row has markup in its destination, so the picture reveals whether the
    // text is drawn literally.
    const MappingRow rows[] = {
        {"H", "←", std::nullopt, std::nullopt},
        {"J", "⌘C", std::string("Copy"), std::nullopt},
        {"M", "Mail", std::nullopt, MacAction::application({{}, "org.gnome.Mail", "Mail"})},
        {"G", "Gone", std::nullopt, MacAction::application({{}, "com.example.Gone", "Gone"})},
        {"L", "example.com", std::nullopt, MacAction::url("https://example.com")},
        {"D", "Documents", std::nullopt, MacAction::file({{}, {}, "Documents"})},
        {"S", "Resize Images", std::nullopt, MacAction::shortcut({{}, "resize", "Resize Images"})},
        {"<", "<b>not bold</b>", std::nullopt, std::nullopt},
    };
    for (const MappingRow& row : rows) column->addWidget(new MappingRowView(row, cacheWithMail()));
    // The height is taken after the last row was added, because the size hint covers just what the
    // layout holds at that moment.
    board.resize(360, board.sizeHint().height());
    board.show();
    // A 360 wide board becomes 720 pixels wide. The ratio of 2 keeps painting in the board's own
    // coordinates, so the content gains detail and does not shrink into a corner.
    QImage image(board.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(KitStyle::color(Palette::background));
    // DrawChildren without DrawWindowBackground leaves the colour filled in above as the backdrop.
    board.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/control-badges-rows.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
}

} // namespace
} // namespace lorvo
