// SPDX-License-Identifier: MIT
#pragma once

// The action editor's services over stand-ins (a themed workspace, a manual
// clock, encoded bookmarks, a fixed Shortcut list), and the pictures of a
// view saved into the test's build folder (LORVO_SCREENSHOT_DIR).
#include "actions/MacActionEditorView.h"
#include "actions/ShippedIcons.h"
#include "app/ApplicationIcon.h"
#include "app/BackgroundWork.h"
#include "platform/linux/InstalledFiles.h"
#include "platform/sim/EncodedBookmarks.h"
#include "platform/sim/FixedReduceMotionSetting.h"
#include "platform/sim/ManualScheduler.h"
#include "support/TemporaryFolder.h"
#include "support/ThemedWorkspace.h"
#include "support/WidgetTest.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/ReduceMotion.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lorvo::test {

namespace fs = std::filesystem;

// The identifier of the one Shortcut the fixed list holds, so a mapping naming it is found and one
// naming another is not.
inline const std::string focusID = "0E5C1F0B-8D3A-4B6E-9C2D-1A2B3C4D5E6F";
// Stands in the first field of file and Shortcut targets already assigned; newly chosen ones carry
// nullopt there.
inline const UUID oldLocal = *UUID::parse("11111111-2222-4333-8444-555555555555");

inline LayerMapping mac(MacAction action) { return LayerMapping::action(Action::macAction(std::move(action))); }

// Derived tests change the members first and then build views from services(), whose callbacks
// read the fixture when called. Views must end before the fixture does, since those callbacks hold
// `this`.
class ActionEditorFixture : public WidgetTest {
protected:
    // Runs once after the suite's last test; the icons stay installed between tests and are
    // replaced by each SetUp.
    static void TearDownTestSuite() {
        ApplicationIcon::install(nullptr);
        WidgetTest::TearDownTestSuite();
    }
    void SetUp() override {
        // org.example.Gone has no entry here, which makes its card a missing one.
        workspace->applications["org.example.Terminal"] = "/usr/share/applications/org.example.Terminal.desktop";
        workspace->icons["/usr/share/applications/org.example.Terminal.desktop"] = "utilities-terminal";
        ApplicationIcon::install(
            workspace, shippedApplicationIcons(InstalledFiles::sharedFile("icons/shortcuts.svg", std::nullopt)));
        ReduceMotion::install(reduceMotion);
    }
    void TearDown() override { ReduceMotion::install(nullptr); }

    MacActionEditorView::Services services() {
        MacActionEditorView::Services made{
            MacActionEditor::Services{
                scheduler,
                onQueue(queue),
                workspace,
                std::make_shared<EncodedBookmarks>(),
                [this](bool, CancellationToken, std::function<void(ShortcutPicker::ListResult)> done) {
                    // Answers at once with the member as it is then, so a test may put a failure
                    // there before it makes its view.
                    done(shortcuts);
                },
                [](std::vector<fs::path> urls, std::function<void(MacActionEditor::Applications)> done) {
                    MacActionEditor::Applications found;
                    for (const fs::path& url : urls) found.push_back({url.stem().string(), "Chosen app", url});
                    done(found);
                },
                {"/usr/share/applications"},
            },
            {},
            {},
        };
        made.shortcuts.shortcuts = made.editor.shortcuts;
        return made;
    }
    void settle() {
        scheduler.drainBackground();
        // Several passes, as handling one event can post another.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        // What went with deleteLater: outside a running loop it waits for this.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Into the build folder; `fit` gives a view the height its content asks for at 320 wide.
    void save(QWidget& widget, const std::string& name, int ratio = 2, bool fit = true) {
        // Before measuring, so late answers are already in the layout.
        settle();
        if (fit && widget.isWindow() && !qobject_cast<QDialog*>(&widget)) {
            // heightForWidth is -1 when the height does not depend on the width; the size hint
            // then wins. With 210 and 180 the view becomes 320 by 218.
            widget.resize(320, std::max(widget.heightForWidth(320), widget.sizeHint().height()) + 8);
        }
        // Again, for the layout that the resize calls for.
        settle();
        // At ratio 2 a 320 by 218 view fills 640 by 436 pixels.
        QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(KitStyle::color(Palette::windowBackground));
        widget.render(&image);
        const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/" + name;
        // A failed assertion returns from save only; the calling test goes on, marked as failed.
        ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
    }

    ManualScheduler scheduler;
    // Made from the scheduler, which must stay declared above it.
    std::shared_ptr<SerialQueue> queue = scheduler.makeSerialQueue("editor");
    std::shared_ptr<ThemedWorkspace> workspace = std::make_shared<ThemedWorkspace>();
    std::shared_ptr<FixedReduceMotionSetting> reduceMotion = std::make_shared<FixedReduceMotionSetting>(true);
    ShortcutPicker::ListResult shortcuts = std::vector<NamedActionTarget>{{std::nullopt, focusID, "Start focus"}};
    testing::TemporaryFolder folder;
    std::vector<MacAction> assigned;
};

} // namespace lorvo::test
