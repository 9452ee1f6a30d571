/*
 * Drives the program's handling of a desktop session ending. With a modified document,
 * EndSession(true) asks once, and a Cancel refuses the end and leaves the window and its child
 * open. A request that arrives during a modal dialog is refused without asking anything. A saved
 * session must restart with the program path alone.
 */
#include "EditorFixture.h"

#include "TEditorForm.h"
#include "TMDIChild.h"
#include "Twavefile.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <QTimer>

class SessionEnd : public EditorFixture {};

TEST_F(SessionEnd, WithInteractionAsksAndACancelKeepsTheProgramAndInsideADialogAsksNothing) {
    TMDIChild* child = Open(MakeWav("kept.wav", std::vector<int16_t>(800, 100)));
    ASSERT_NE(child, nullptr);
    Main().InvertAction->trigger();
    Settle();
    ASSERT_TRUE(child->document->modified);
    {
        TMessageDlgRecorder answers({mrCancel});
        EXPECT_FALSE(Program->EndSession(true));
        ASSERT_EQ(answers.Calls.size(), 1u);
        EXPECT_EQ(answers.Calls[0].Text, "Would you like to save changes?");
    }
    EXPECT_TRUE(Main().isVisible());
    EXPECT_EQ(Main().MDIChildCount(), 1);

    TMessageDlgRecorder answers({mrNo});
    bool ended = true;
    QMessageBox dialog;
    // The zero-delay timer fires inside dialog.exec()'s event loop, so EndSession runs while a
    // modal dialog is open and the recorder's mrNo must stay unused.
    QTimer::singleShot(0, &dialog, [&] {
        ended = Program->EndSession(true);
        dialog.reject();
    });
    dialog.exec();
    EXPECT_FALSE(ended);
    EXPECT_TRUE(answers.Calls.empty());
    EXPECT_EQ(Main().MDIChildCount(), 1);
}

TEST_F(SessionEnd, ARestoredSessionStartsTheProgramWithoutArguments) {
    auto* manager = qApp->findChild<QSessionManager*>();
    ASSERT_NE(manager, nullptr);
    const QString program = QCoreApplication::applicationFilePath();
    // The command that the toolkit sets before it asks the program to save its state.
    manager->setRestartCommand({program, "-session", "1_2"});
    // Emitting the signal by hand runs the program's state handler, which must strip the -session
    // arguments and leave only the program path.
    emit qApp->saveStateRequest(*manager);
    EXPECT_EQ(manager->restartCommand().join(' ').toStdString(), program.toStdString());
}
