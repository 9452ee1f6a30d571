/*
 * Runs the settings dialog, which has two pages: the temporary folder and the view colours. It
 * fills the controls from `Settings` and writes changes back. A folder comes from the edit or from
 * the browser and goes through TakeFolder, which checks it with FolderProblem before it is stored
 * in `Settings.tempfolder`. A colour box writes each change at once to `Settings` and to the
 * matching view colour variable. The constructor builds both pages before making its connections,
 * because those connections use widgets the pages create.
 */
#include "TsettingsForm.h"
#include "Exceptions.h"
#include "Guarded.h"
#include "IFolderBrowser.h"
#include "MessageDlg.h"
#include "Settings.h"
#include "TDataFile.h"
#include "TempFile.h"
#include "ViewColors.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// Starts null and is only read through this pointer once something assigns the instance.
TsettingsForm* settingsForm = nullptr;

namespace {
// An empty result means the user cancelled; SpeedButton1Click then leaves everything unchanged.
std::string BrowseWithDialog(QWidget* parent, const std::string& title, const std::string& folder) {
    return QFileDialog::getExistingDirectory(parent, QString::fromStdString(title),
                                             QString::fromStdString(folder))
        .toStdString();
}

// Not owned here. While it is null, SpeedButton1Click falls back to BrowseWithDialog.
IFolderBrowser* InstalledBrowser = nullptr;

/// Why no temporary file can be made in `folder`, or "" when one can: one is made there, named as
/// the documents' sample files are, and deleted again.
std::string FolderProblem(const std::string& folder) {
    // A relative name such as "tmp" is refused here, before stat, so it never resolves against the
    // current directory.
    if (!folder.starts_with('/'))
        return "it is not a full folder name (one that starts with \"/\")";
    struct stat info {};
    // Only ENOENT and ENOTDIR read as "does not exist". Any other failure, such as a permission
    // error, is reported with the system's own text.
    if (stat(folder.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "it does not exist" : std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return "it is not a folder";
    try {
        // Making a real file proves the folder is writable as well as present. Only EOSError is
        // turned into a message; any other exception propagates to the caller.
        const UniqueTempFile probe = OpenUniqueTempFile(folder, TDataFile::SamplePrefix);
        // The handle is closed before the name is unlinked, so the check leaves no file or open
        // descriptor behind.
        close(probe.Handle);
        unlink(probe.Name.c_str());
    } catch (const EOSError& error) {
        return std::string("no file can be made in it (") + std::strerror(error.ErrorCode()) + ")";
    }
    return "";
}
} // namespace

void TsettingsForm::SetFolderBrowser(IFolderBrowser* browser) {
    // Only the pointer is stored, so the browser must outlive any later click on the folder
    // button.
    InstalledBrowser = browser;
}

TsettingsForm::TsettingsForm(QWidget* owner)
    : TModalDialog(owner) {
    // The pages must be built here, before the connections below, since they create SpeedButton1
    // and the three colour boxes.
    PageControl1 = new QTabWidget(this);
    TabSheet1 = BuildSystemPage();
    TabSheet2 = BuildColorsPage();
    Button1 = new QPushButton("&Ok", this);
    Button2 = new QPushButton("&Cancel", this);
    setObjectName("settingsForm");
    setWindowTitle("Settings");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(353, 194);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(TabSheet1, "System");
    PageControl1->addTab(TabSheet2, "Colors");
    PageControl1->setCurrentIndex(0);
    Button1->setObjectName("Button1");
    Button2->setObjectName("Button2");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    BindModalResult(Button2, mrCancel);
    SetFirstFocus(Button1);

    // These connections need widgets made by BuildSystemPage and BuildColorsPage; moving them
    // above those calls would connect null pointers.
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { Guarded([this] { SpeedButton1Click(); }); });
    connect(backColor, &TColorBox::Change, this, &TsettingsForm::backColorChange);
    connect(scaleColor, &TColorBox::Change, this, &TsettingsForm::scaleColorChange);
    connect(waveColor, &TColorBox::Change, this, &TsettingsForm::waveColorChange);
    FormCreate();
}

QWidget* TsettingsForm::BuildSystemPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    GroupBox1 = new QGroupBox("  Temporary Folder  ", page);
    GroupBox1->setObjectName("GroupBox1");
    tmpedit = new QLineEdit(GroupBox1);
    tmpedit->setObjectName("tmpedit");
    SpeedButton1 = new QToolButton(GroupBox1);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    auto* row = new QHBoxLayout(GroupBox1);
    row->addWidget(tmpedit, 1);
    row->addWidget(SpeedButton1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupBox1);
    layout->addStretch();
    return page;
}

QWidget* TsettingsForm::BuildColorsPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet2");
    backColor = new TColorBox(page);
    scaleColor = new TColorBox(page);
    waveColor = new TColorBox(page);
    backColor->setObjectName("backColor");
    scaleColor->setObjectName("scaleColor");
    waveColor->setObjectName("waveColor");
    // "Default" gives the colour the program starts with when nothing is stored.
    Tsettingsdata defaults = DefaultSettings();
    backColor->SetDefaultColor(defaults.backcolor);
    scaleColor->SetDefaultColor(defaults.scalecolor);
    waveColor->SetDefaultColor(defaults.wavecolor);
    auto* layout = new QFormLayout(page);
    layout->addRow(new QLabel("Background:", page), backColor);
    layout->addRow(new QLabel("Scales:", page), scaleColor);
    layout->addRow(new QLabel("Wave Data:", page), waveColor);
    return page;
}

void TsettingsForm::FormCreate() {
    // This runs once, from the constructor. After that, showEvent refreshes the folder edit each
    // time the dialog opens.
    tmpedit->setText(QString::fromStdString(Settings.tempfolder));
    backColor->SetSelected(Settings.backcolor);
    scaleColor->SetSelected(Settings.scalecolor);
    waveColor->SetSelected(Settings.wavecolor);
}

void TsettingsForm::showEvent(QShowEvent* event) {
    // Text typed and not confirmed with OK is not the folder in force.
    tmpedit->setText(QString::fromStdString(Settings.tempfolder));
    TModalDialog::showEvent(event);
}

void TsettingsForm::Button1Click() {
    const std::string folder = tmpedit->text().toStdString();
    // Unchanged text closes the dialog without probing the folder, so OK still works if the folder
    // in force has since become unusable. For example, with `Settings.tempfolder` set to "/tmp/"
    // and the edit showing "/tmp/", the dialog closes at once.
    if (folder == Settings.tempfolder || TakeFolder(folder))
        done(mrOk);
}

bool TsettingsForm::TakeFolder(const std::string& folder) {
    const std::string problem = FolderProblem(folder);
    if (problem.empty()) {
        Settings.tempfolder = folder;
        return true;
    }
    // The edit is reset before the message box opens, so the folder the message names as staying
    // is the one already shown.
    tmpedit->setText(QString::fromStdString(Settings.tempfolder));
    MessageDlg("The folder \"" + folder + "\" cannot hold temporary files: " + problem +
                   ". The temporary folder stays \"" + Settings.tempfolder + "\".",
               TMsgDlgType::mtError, mbOK);
    return false;
}

void TsettingsForm::SpeedButton1Click() {
    const std::string title = "Select the folder for temporary files";
    const std::string folder = InstalledBrowser
                                   ? InstalledBrowser->Browse(this, title, Settings.tempfolder)
                                   : BrowseWithDialog(this, title, Settings.tempfolder);
    // An empty result from either browser means nothing was picked, and the edit keeps its text.
    if (folder.empty())
        return;
    tmpedit->setText(QString::fromStdString(folder));
    // The result is ignored because the dialog stays open either way. On refusal, TakeFolder has
    // already put the folder in force back into the edit.
    TakeFolder(folder);
}

void TsettingsForm::backColorChange() {
    // The colour is written to both `Settings` and the view variable, so views use it before the
    // dialog closes and Cancel cannot take it back.
    Settings.backcolor = backColor->Selected();
    ViewBackColor = backColor->Selected();
}

void TsettingsForm::scaleColorChange() {
    Settings.scalecolor = scaleColor->Selected();
    ViewScaleColor = scaleColor->Selected();
}

void TsettingsForm::waveColorChange() {
    Settings.wavecolor = waveColor->Selected();
    ViewWaveColor = waveColor->Selected();
}
