// SPDX-License-Identifier: MIT
#include "platform/qt/QtPasteboard.h"

#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QClipboard>

namespace lorvo {
namespace {

// Checks QtPasteboard against the application's real clipboard: texts are kept by type, and a
// change count tells when the contents were replaced. Clearing raises the count, and so does
// another writer's text, while the pasteboard's own setString calls leave it alone. The clipboard
// is shared by all the tests, so each one clears it before taking a count to compare with.
TEST(QtPasteboard, HoldsTextsByTypeAndCountsEveryClearing) {
    testApplication();
    QtPasteboard pasteboard;
    const auto first = pasteboard.clearContents();
    EXPECT_EQ(pasteboard.changeCount(), first);
    EXPECT_TRUE(pasteboard.setString("8C2E…", "app.lorvo.mappings"));
    EXPECT_TRUE(pasteboard.setString("plain words", Pasteboard::plainTextType));
    EXPECT_EQ(pasteboard.changeCount(), first) << "adding types to the own item is no change";
    EXPECT_EQ(pasteboard.string("app.lorvo.mappings"), "8C2E…");
    EXPECT_EQ(pasteboard.string(Pasteboard::plainTextType), "plain words");
    // The plain text type is what other programs paste, so it has to arrive on the system
    // clipboard as ordinary text.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "plain words");

    EXPECT_GT(pasteboard.clearContents(), first);
    EXPECT_EQ(pasteboard.string("app.lorvo.mappings"), std::nullopt);
}

TEST(QtPasteboard, AnotherWriterRaisesTheCount) {
    testApplication();
    QtPasteboard pasteboard;
    pasteboard.clearContents();
    pasteboard.setString("mine", "app.lorvo.mappings");
    // Taken after the own write, so any rise from here on comes from the other writer.
    const auto count = pasteboard.changeCount();
    QGuiApplication::clipboard()->setText(QStringLiteral("someone else"));
    EXPECT_GT(pasteboard.changeCount(), count);
    EXPECT_EQ(pasteboard.string("app.lorvo.mappings"), std::nullopt);
    EXPECT_EQ(pasteboard.string(Pasteboard::plainTextType), "someone else");
}

TEST(QtPasteboard, ALateNoticeOfItsOwnWriteIsNoChange) {
    testApplication();
    QtPasteboard pasteboard;
    pasteboard.clearContents();
    pasteboard.setString("mine", "app.lorvo.mappings");
    const auto count = pasteboard.changeCount();
    // The window system's notice of that write, arriving from the event loop.
    emit QGuiApplication::clipboard()->dataChanged();
    // The contents are still its own, so the notice alone must not count as a change.
    EXPECT_EQ(pasteboard.changeCount(), count);
    EXPECT_EQ(pasteboard.string("app.lorvo.mappings"), "mine");

    // Text copied in a field of this same application still counts.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied in a field"));
    EXPECT_GT(pasteboard.changeCount(), count);
}

} // namespace
} // namespace lorvo
