/*
 * Drives the settings dialog through simulated clicks and keys, checking the global Settings and
 * the view colours. Colour picks take effect at once and survive Cancel. A typed temporary folder
 * is applied only by OK or Return, and only if it can hold files; otherwise an error dialog names
 * the reason and the old folder stays. A folder from the browser applies at once under the same
 * check. RunModal runs each body while the form is modal and returns its result code, and
 * TMessageDlgRecorder captures the message dialogs shown meanwhile.
 */
#include "DialogDriver.h"
#include "FakeColorChooser.h"
#include "FakeFolderBrowser.h"
#include "Settings.h"
#include "TMessageDlgRecorder.h"
#include "TestFiles.h"
#include "TsettingsForm.h"
#include "ViewColors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {
// Loaded settings, the view colours as a document window sets them, and a folder browser that
// answers as the test says.
struct SettingsFormTest : testing::Test {
    // Each test sets Answer, which the form's browse button reads, and Title records what the
    // browser was asked with; an empty Answer acts as a cancelled browse.
    FakeFolderBrowser browser;

    void SetUp() override {
        Settings = DefaultSettings();
        Settings.tempfolder = "/tmp/";
        Settings.wavecolor = 0x00FF00; // Lime: a listed colour
        // The view colours start equal to the settings, so a test can tell whether filling the
        // form changed them.
        ViewBackColor = Settings.backcolor;
        ViewScaleColor = Settings.scalecolor;
        ViewWaveColor = Settings.wavecolor;
    }

    /// Types `folder` over the edit's text, as a user would.
    static void TypeFolder(TsettingsForm& form, const std::string& folder) {
        form.PageControl1->setCurrentIndex(0);
        QTest::mouseClick(form.tmpedit, Qt::LeftButton);
        // Selecting all before Delete clears whatever the edit holds, so the typed text replaces
        // the folder rather than being added to it.
        form.tmpedit->selectAll();
        QTest::keyClick(form.tmpedit, Qt::Key_Delete);
        QTest::keyClicks(form.tmpedit, QString::fromStdString(folder));
    }

    // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice, so
    // the signal is raised by hand to run the form's handler as a real pick would.
    static void Pick(TColorBox* box, const char* name) {
        int index = box->findText(name);
        ASSERT_GE(index, 0) << name;
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};
} // namespace

TEST_F(SettingsFormTest, ShowsTheSettingsInForce) {
    TsettingsForm form;
    EXPECT_EQ(form.windowTitle().toStdString(), "Settings");
    EXPECT_EQ(form.PageControl1->tabText(0).toStdString(), "System");
    EXPECT_EQ(form.PageControl1->tabText(1).toStdString(), "Colors");
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_EQ(form.GroupBox1->title().toStdString(), "  Temporary Folder  ");
    EXPECT_EQ(form.tmpedit->text().toStdString(), "/tmp/");
    // Colours are stored with red in the low byte, as Red is 0x0000FF and Navy 0x800000 in the
    // cases below.
    EXPECT_EQ(form.backColor->Selected(), 0x88582Eu);
    EXPECT_EQ(form.scaleColor->Selected(), 0xDCDCDCu);
    EXPECT_EQ(form.waveColor->Selected(), 0x00FF00u);
    EXPECT_EQ(form.waveColor->currentText().toStdString(), "Lime");
    EXPECT_EQ(form.backColor->currentText().toStdString(), "Default");
    // Filling the boxes is not a user's change.
    EXPECT_EQ(ViewWaveColor, 0x00FF00u);
}

TEST_F(SettingsFormTest, ColourChangesApplyAtOnceAndCancelKeepsThem) {
    TsettingsForm form;
    struct Case {
        TColorBox* box;
        const char* name;
        const uint32_t* setting;
        const TColor* view;
        TColor color;
    } cases[] = {
        {form.waveColor, "Red", &Settings.wavecolor, &ViewWaveColor, 0x0000FF},
        {form.scaleColor, "Cream", &Settings.scalecolor, &ViewScaleColor, 0xF0FBFF},
        {form.backColor, "Navy", &Settings.backcolor, &ViewBackColor, 0x800000},
    };
    for (const Case& c : cases) {
        // Cancel is pressed after the pick; the checks after RunModal show that closing with
        // Cancel does not restore the earlier colour.
        int result = RunModal(form, [&] {
            Pick(c.box, c.name);
            EXPECT_EQ(*c.setting, c.color) << "applied before the dialog closes";
            QTest::mouseClick(form.Button2, Qt::LeftButton);
        });
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(*c.setting, c.color) << c.name;
        EXPECT_EQ(*c.view, c.color) << c.name;
    }
    EXPECT_EQ(Settings.wavecolor, 0x0000FFu);
}

TEST_F(SettingsFormTest, CustomColourGoesIntoSettings) {
    TsettingsForm form;
    FakeColorChooser chooser(true, 0x2468AC);
    // Choosing the Custom entry opens the colour chooser, whose answer here is 0x2468AC, and that
    // value goes straight to both the setting and the view.
    Pick(form.waveColor, "Custom...");
    EXPECT_EQ(Settings.wavecolor, 0x2468ACu);
    EXPECT_EQ(ViewWaveColor, 0x2468ACu);
}

TEST_F(SettingsFormTest, TypedFolderAppliesWithOkAndLeavesNothingThere) {
    TsettingsForm form;
    TempDir folder;
    TMessageDlgRecorder dialogs;
    int result = RunModal(form, [&] {
        TypeFolder(form, folder.Path());
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(dialogs.Calls.empty());
    EXPECT_EQ(Settings.tempfolder, folder.Path());
    // Checking that the folder can hold files must not leave a probe file behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // Enter confirms as OK does.
    result = RunModal(form, [&] {
        TypeFolder(form, "/tmp/");
        // Return in the edit triggers the default button, which closes with mrOk just as clicking
        // OK does.
        QTest::keyClick(form.tmpedit, Qt::Key_Return);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Settings.tempfolder, "/tmp/");
}

TEST_F(SettingsFormTest, TypedFolderThatCannotHoldFilesIsRefusedAndTheOldOneStays) {
    TempDir dir;
    const std::string file = dir.File("file");
    std::ofstream(file) << "not a folder";
    struct Case {
        std::string folder;
        std::string reason;
    };
    std::vector<Case> cases = {
        {dir.File("missing"), "it does not exist"},
        {dir.File("missing/deeper"), "it does not exist"},
        {file, "it is not a folder"},
        {file + "/inside", "it does not exist"},
        // Not even root may make a file at the top of sysfs.
        {"/sys", "no file can be made in it (Permission denied)"},
        {"tmp", "it is not a full folder name (one that starts with \"/\")"},
        {"", "it is not a full folder name (one that starts with \"/\")"},
    };
    // Root passes permission checks on a read-only folder, so the locked case is added only for
    // other users.
    if (geteuid() != 0) {
        const std::string locked = dir.File("locked");
        std::filesystem::create_directory(locked);
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
        cases.push_back({locked, "no file can be made in it (Permission denied)"});
    }
    TsettingsForm form;
    for (const Case& c : cases) {
        TMessageDlgRecorder dialogs;
        bool stayedOpen = false;
        std::string shown;
        int result = RunModal(form, [&] {
            TypeFolder(form, c.folder);
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            // Read while still modal: a refused folder must keep the dialog open and put the old
            // folder back in the edit.
            stayedOpen = form.isVisible();
            shown = form.tmpedit->text().toStdString();
            // Cancel then closes the dialog so RunModal returns.
            QTest::mouseClick(form.Button2, Qt::LeftButton);
        });
        EXPECT_EQ(result, mrCancel) << c.folder;
        EXPECT_TRUE(stayedOpen) << c.folder;
        EXPECT_EQ(shown, "/tmp/") << c.folder;
        EXPECT_EQ(Settings.tempfolder, "/tmp/") << c.folder;
        ASSERT_EQ(dialogs.Calls.size(), 1u) << c.folder;
        EXPECT_EQ(dialogs.Calls[0].Text, "The folder \"" + c.folder +
                                             "\" cannot hold temporary files: " + c.reason +
                                             ". The temporary folder stays \"/tmp/\".");
        EXPECT_EQ(dialogs.Calls[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(dialogs.Calls[0].Buttons, TMsgDlgButtons(mbOK));
    }
    // Only the file and, for non-root, the locked folder remain, so no refused case created a
    // folder or left a probe file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}),
              geteuid() != 0 ? 2 : 1);
}

TEST_F(SettingsFormTest, FolderTypedAndCancelledIsNotShownAgain) {
    TsettingsForm form;
    TempDir folder;
    int result = RunModal(form, [&] {
        TypeFolder(form, folder.Path());
        // Escape cancels the dialog, so the typed folder is not applied.
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Settings.tempfolder, "/tmp/");
    std::string shown;
    // Reopening the same form object must show the folder in force, not the text left from the
    // cancelled attempt.
    RunModal(form, [&] {
        shown = form.tmpedit->text().toStdString();
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(shown, "/tmp/");
    EXPECT_EQ(Settings.tempfolder, "/tmp/");
}

TEST_F(SettingsFormTest, FolderBrowserSetsTheFolderAtOnce) {
    TsettingsForm form;
    TempDir folder;
    browser.Answer = folder.Path();
    int result = RunModal(form, [&] {
        // The browsed folder is applied at once, so the Escape that follows cannot undo it.
        QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(browser.Title, "Select the folder for temporary files");
    EXPECT_EQ(Settings.tempfolder, folder.Path());
    EXPECT_EQ(form.tmpedit->text().toStdString(), folder.Path());
}

TEST_F(SettingsFormTest, BrowsedFolderThatCannotHoldFilesIsRefused) {
    TsettingsForm form;
    TMessageDlgRecorder dialogs;
    browser.Answer = "/sys";
    // The browse button works without the dialog being modal, and /sys fails the same
    // can-hold-files check as a typed folder.
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(Settings.tempfolder, "/tmp/");
    EXPECT_EQ(form.tmpedit->text().toStdString(), "/tmp/");
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Text, "The folder \"/sys\" cannot hold temporary files: no file can "
                                     "be made in it (Permission denied). The temporary folder "
                                     "stays \"/tmp/\".");
}

TEST_F(SettingsFormTest, CancelledBrowserLeavesTheFolder) {
    TsettingsForm form;
    browser.Answer = "";
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(Settings.tempfolder, "/tmp/");
    EXPECT_EQ(form.tmpedit->text().toStdString(), "/tmp/");
}
