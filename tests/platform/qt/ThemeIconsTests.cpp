// SPDX-License-Identifier: MIT
#include "platform/qt/QtImage.h"
#include "platform/qt/ThemeIcons.h"
#include "support/TemporaryFolder.h"

#include "QtTestApplication.h"

#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

namespace lorvo {
namespace {

namespace fs = std::filesystem;

// A small icon theme of its own, made the current theme.
struct ThemeFolder {
    // The application must exist before pixmaps and theme icons are used. The folders are made
    // before the pictures are saved, because QImage::save does not create missing directories. The
    // theme is selected last, when its index and icon are in place.
    ThemeFolder() {
        testApplication();
        scratch.write("icons/lorvo-test/index.theme",
                      "[Icon Theme]\nName=Lorvo test\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
        fs::create_directories(scratch.path() / "icons/lorvo-test/32x32/apps");
        fs::create_directories(scratch.path() / "pictures");
        save(scratch.path() / "icons/lorvo-test/32x32/apps/org.example.Mail.png", Qt::red);
        save(scratch.path() / "pictures/mail.png", Qt::blue);
        scratch.write("pictures/not-an-image.png", "text");
        QIcon::setThemeSearchPaths({QString::fromStdString((scratch.path() / "icons").string())});
        QIcon::setThemeName("lorvo-test");
    }
    // The search paths and the theme name are global to the process, so they are reset for later
    // tests. The body of a destructor runs before members are destroyed, so Qt lets go of the
    // paths while `scratch` still exists.
    ~ThemeFolder() {
        QIcon::setThemeSearchPaths({});
        QIcon::setThemeName({});
    }
    static void save(const fs::path& file, Qt::GlobalColor colour) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        image.save(QString::fromStdString(file.string()));
    }
    // The image must be non-null and really a QtImage, since the cast is unchecked; callers assert
    // the pointer first. Pixel (16, 16) lies in the middle of the 32 by 32 pictures that save()
    // makes, and their single colour tells which file was loaded.
    QColor centre(const std::shared_ptr<Image>& image) const {
        return static_cast<const QtImage&>(*image).pixmap().toImage().pixelColor(16, 16);
    }

    testing::TemporaryFolder scratch;
};

TEST(ThemeIcons, AnIconValueIsAThemeNameOrAnAbsoluteImageFile) {
    ThemeFolder theme;
    const auto themed = loadThemeIcon("org.example.Mail");
    ASSERT_TRUE(themed);
    EXPECT_EQ(theme.centre(themed), QColor(Qt::red));
    EXPECT_EQ(themed->size(), (Image::Size{32, 32}));
    // Some entries give the theme icon's file name.
    ASSERT_TRUE(loadThemeIcon("org.example.Mail.png"));

    const auto file = loadThemeIcon((theme.scratch.path() / "pictures/mail.png").string());
    ASSERT_TRUE(file);
    EXPECT_EQ(theme.centre(file), QColor(Qt::blue));

    struct Case {
        std::string value;
    };
    // Each value must give a null pointer, whether the name is unknown, the file is missing or is
    // no image, or the path is a directory.
    const Case none[] = {
        {""},
        {"no-such-icon"},
        {(theme.scratch.path() / "pictures/not-an-image.png").string()},
        {(theme.scratch.path() / "pictures/missing.png").string()},
        {(theme.scratch.path() / "pictures").string()},
        // A relative path is never looked up from wherever Lorvo runs.
        {"pictures/mail.png"},
        {"../pictures/mail.png"},
    };
    for (const Case& c : none) EXPECT_EQ(loadThemeIcon(c.value), nullptr) << c.value;
}

TEST(QtImage, DrawsAtTheSizeSetInPoints) {
    ThemeFolder theme;
    auto image = loadThemeIcon("org.example.Mail");
    ASSERT_TRUE(image);
    image->setSize({16, 16});
    EXPECT_EQ(static_cast<const QtImage&>(*image).pixmap().size(), QSize(16, 16));
    // The device-independent size is the pixel size divided by the pixel ratio. At ratio 2, a 32
    // by 32 pixmap gives 16 by 16, while one of 16 by 16 pixels would give 8 by 8.
    EXPECT_EQ(static_cast<const QtImage&>(*image).pixmap(2.0).deviceIndependentSize(), QSizeF(16, 16));
}

} // namespace
} // namespace lorvo
