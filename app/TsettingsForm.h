#pragma once

#include "TColorBox.h"
#include "TModalDialog.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <string>

class IFolderBrowser;

/// The settings dialog: the temporary folder and the waveform view's colours. A colour or a
/// folder picked with the browser takes effect the moment the user picks it, in `Settings` and in
/// the views' colour variables; Cancel undoes none of them. A folder typed into tmpedit takes
/// effect with OK. A folder in which no temporary file can be made is refused with a message that
/// names it and says why; the folder in force stays, the edit shows it again and the dialog stays
/// open. Created once, after the settings are loaded; whenever it shows, its controls show the
/// values in force.
class TsettingsForm : public TModalDialog {
    Q_OBJECT

public:
    explicit TsettingsForm(QWidget* owner = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* tmpedit = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    TColorBox* backColor = nullptr;
    TColorBox* scaleColor = nullptr;
    TColorBox* waveColor = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    /// Installs what the folder button asks for a folder in place of QFileDialog; nullptr puts
    /// that back. The caller keeps ownership.
    static void SetFolderBrowser(IFolderBrowser* browser);

    void FormCreate();
    /// OK: applies a typed folder and closes, or refuses the folder and stays open.
    void Button1Click();
    void SpeedButton1Click();
    void backColorChange();
    void scaleColorChange();
    void waveColorChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Makes `folder` the temporary folder; when no temporary file can be made there, says so
    /// instead, shows the folder in force again and returns false.
    bool TakeFolder(const std::string& folder);
    QWidget* BuildSystemPage();
    QWidget* BuildColorsPage();
};

/// The program's one instance, created at start and kept for the whole run.
extern TsettingsForm* settingsForm;
