// SPDX-License-Identifier: MIT
#include "platform/qt/QtFilePanels.h"

#include "QtTestApplication.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace lorvo {
namespace {

namespace fs = std::filesystem;

// Opens the real file dialogs and works them from inside, then compares the path the panel call
// returns. A choose call blocks in the dialog's own event loop, so each test first queues its
// actions with whenThePanelShows and only then opens the panel. The actions pick a file and
// accept, or reject. The fixture gives each test a temporary folder, and one test reads and writes
// there without any dialog.
QApplication& application() { return testApplication(); }

// Runs `act` on the panel once it is on screen.
void whenThePanelShows(std::function<void(QFileDialog&)> act) {
    // A timer of zero length fires once an event loop runs, which here is the one the modal panel
    // starts. The action has to close the dialog, since the call that opened it returns only then.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

class QtFilePanelsTest : public ::testing::Test {
protected:
    void SetUp() override { application(); }

    QString folderText() const { return QString::fromStdString(folder.string()); }

    lorvo::testing::TemporaryFolder temporary;
    // Initialised from the member above it, so the two must keep this order.
    const fs::path folder = temporary.path();
    QtFilePanels panels;
};

TEST_F(QtFilePanelsTest, TheSavePanelOffersTheSuggestedNameForAJSONFile) {
    QString offered;
    QStringList filters;
    std::ofstream(folder / "A profile with a rather long name.json") << "{}";
    bool columnsShown = false;
    // Captures locals by reference, which holds because the choose call below does not return
    // before the action has run.
    whenThePanelShows([&](QFileDialog& dialog) {
        offered = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
        filters = dialog.nameFilters();
        dialog.setDirectory(folderText());
        // Every column of the detail view shows whole, beside the places.
        // The column's own content width is the item view's to tell.
        const QAbstractItemView* details = dialog.findChild<QTreeView*>("treeView");
        ASSERT_NE(details, nullptr);
        // The cast back is needed for header(), which the base class lacks. The base pointer is
        // kept for sizeHintForColumn(), public there but protected in QTreeView.
        const QHeaderView* header = static_cast<const QTreeView*>(details)->header();
        // The folder is read in the background.
        for (QElapsedTimer waited; (waited.isValid() || (waited.start(), true)) && waited.elapsed() < 5000 &&
                                   details->sizeHintForColumn(3) <= 0;)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // Either the fourth column has content to measure by now or five seconds have passed.
        int needed = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column)) continue;
            const int content = std::max(header->sectionSizeHint(column), details->sizeHintForColumn(column));
            EXPECT_GE(header->sectionSize(column), content) << "column " << column << " is cut";
            // Counts the width a column needs even if it got less: a section of 120 with content
            // of 150 adds 150, so a cut column cannot make the sum look as if it fitted.
            needed += std::max(header->sectionSize(column), content);
        }
        columnsShown = needed <= details->viewport()->width();
        EXPECT_TRUE(columnsShown) << needed << " > " << details->viewport()->width();
        // The panel as the user sees it, kept in the build folder to look at.
        dialog.grab().save(QString::fromStdString((fs::current_path() / "lorvo-save-panel.png").string()));
        dialog.setDirectory(folderText());
        dialog.selectFile("Work.json");
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog&>(dialog).accept(); // as the Save or Open button does
    });
    EXPECT_EQ(panels.chooseJSONFileToSave("Work.json"), folder / "Work.json");
    EXPECT_EQ(offered, "Work.json");
    EXPECT_EQ(filters, QStringList{"JSON (*.json)"});
    EXPECT_TRUE(columnsShown);
}

TEST_F(QtFilePanelsTest, TheOpenPanelAnswersTheChosenFileAndNothingWhenCancelled) {
    // The panel takes existing files only, so the file has to be there before it is chosen.
    std::ofstream(folder / "Home.json") << "{}";
    whenThePanelShows([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        dialog.setDirectory(folderText());
        dialog.selectFile(QString::fromStdString((folder / "Home.json").string()));
        static_cast<QDialog&>(dialog).accept(); // as the Save or Open button does
    });
    EXPECT_EQ(panels.chooseJSONFileToOpen(), folder / "Home.json");

    // Each queued action serves a single panel, so it is queued anew before every call.
    whenThePanelShows([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(panels.chooseJSONFileToOpen(), std::nullopt);
    whenThePanelShows([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(panels.chooseJSONFileToSave("Work.json"), std::nullopt);
}

TEST_F(QtFilePanelsTest, ReadsAndReplacesTheChosenFilesWhole) {
    const fs::path file = folder / "Work.json";
    ASSERT_TRUE(panels.writeAtomically(file, Bytes{'{', '}'}));
    // The limit is inclusive: two bytes pass with a limit of 2 and are too large for a limit of 1.
    EXPECT_EQ(panels.read(file, 2), (Bytes{'{', '}'}));
    EXPECT_EQ(panels.read(file, 1), std::unexpected(FileAccessError{FileAccessError::Case::tooLarge, {}}));
}

} // namespace
} // namespace lorvo
