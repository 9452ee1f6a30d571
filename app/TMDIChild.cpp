/*
 * Builds one document window inside the main window's frame and keeps its scroll bar, status
 * panels and actions in step with its Twavefile document and TWaveView view. The constructor
 * creates the actions, the components, the document and the view in that order, then joins the
 * frame and shows the window before any load starts. The document's ready, action and loaded
 * callbacks reach the handlers here through Guarded, and the view's cursor, selection and play
 * callbacks call them directly. While the window is the active one, it wires the main window's
 * shared controls to selClick and the pick handlers and mirrors its cursor, selection and undo
 * state into them.
 */
#include "TMDIChild.h"

#include "AppServices.h"
#include "ApplicationTitle.h"
#include "AudioClipboard.h"
#include "Guarded.h"
#include "LevelText.h"
#include "MessageDlg.h"
#include "Settings.h"
#include "TActionPairs.h"
#include "TEditorForm.h"
#include "TPngImageList.h"
#include "TPositionText.h"
#include "TScrollBar.h"
#include "TSharedControls.h"
#include "TStatusPanel.h"
#include "TVUMeter.h"
#include "TWaveView.h"
#include "TimeOfDay.h"
#include "Twavefile.h"
#include "ViewColors.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFrame>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <span>

namespace {

/// The client area of a new document window.
constexpr QSize DefaultClientSize(700, 430);

// Takes the part after the last '/', or the whole name when there is none: "/tmp/a.wav" gives
// "a.wav", and a name ending in '/' gives an empty string.
std::string BaseName(const std::string& fileName) {
    const size_t slash = fileName.find_last_of('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

} // namespace

// --- Creation ---

TMDIChild* TMDIChild::CreateOpen(TEditorForm& owner, const std::string& fileName) {
    // The constructor has already shown the window, so the load started here may close it through
    // onLoaded's deferred close.
    auto* child = new TMDIChild(owner);
    child->openfile(fileName);
    return child;
}

TMDIChild* TMDIChild::CreateNew(TEditorForm& owner, int32_t sampleRate, int32_t channels) {
    auto* child = new TMDIChild(owner);
    // Always 16 bits, whatever createaudiofile is given as its last argument.
    child->createaudiofile("untitled.tmp", sampleRate, channels, 16);
    return child;
}

TMDIChild::TMDIChild(TEditorForm& owner)
    : Main(owner) {
    // An accepted close deletes the window, and its destructor stops the timer and frees the view
    // and the document.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(TPngImageList::DocumentIcon());
    setMinimumSize(360, 180);
    FormCreate();
    // The window is in the frame and visible before its document starts to load: the load's
    // events fire at once and may close it.
    JoinFrame();
    show();
}

void TMDIChild::JoinFrame() {
    // The frame's size bounds both the first guess at the window's size and the final one.
    const QSize area = Main.FrameSize();
    // About its size before it joins, so that the frame finds it a place.
    resize(DefaultClientSize.boundedTo(area));
    Main.AddDocumentWindow(*this);
    // Joining a frame whose active window is maximised maximises the window at once. Its size is
    // set in the normal state, which it returns to when restored, never while marked maximised.
    const bool maximised = isMaximized();
    setWindowState(windowState() & ~Qt::WindowMaximized);
    // The frame margins are added to the client size: margins of 4, 24, 4 and 4 give 708x458,
    // which is then cut to the frame's area and raised to at least 360x180.
    const QMargins frame = contentsMargins();
    const QSize wanted =
        DefaultClientSize + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    resize(wanted.boundedTo(area).expandedTo(minimumSize()));
    // Keeps the window inside the area: a window at x 600 of width 300 in an area 700 wide moves
    // to x 400, and a window wider than the area goes to 0.
    move(std::max(0, std::min(x(), area.width() - width())),
         std::max(0, std::min(y(), area.height() - height())));
    if (maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

TMDIChild::~TMDIChild() {
    // Stops the timer first, because its handler reads the document that is freed below.
    ProgressTimer->stop();
    delete view; // stops and frees its player
    view = nullptr;
    // The document goes after the view, which was bound to it.
    document.reset();
}

void TMDIChild::FormCreate() {
    CreateActions();
    // Like the main window's, the actions that follow a document start disabled.
    TActionPairs::SwitchOffFollowing(this, nullptr);
    CreateComponents();
    // The document must exist before BindDocument and CreateView, which both use it.
    document = std::make_unique<Twavefile>();
    BindDocument();
    // The view's colours come from the settings before the view is made.
    ViewBackColor = Settings.backcolor;
    ViewWaveColor = Settings.wavecolor;
    ViewScaleColor = Settings.scalecolor;
    CreateView();
    document->setview(view);
    // A selection type of 0 shows time on the ruler.
    view->SetTimeRuler(Settings.selectiontype == 0);
}

void TMDIChild::BindDocument() {
    document->OnReady = [this](Twavefile&, bool) { Guarded([this] { onReady(); }); };
    document->OnAction = [this](Twavefile&, bool canUndo, bool canRedo) {
        // The flags are captured by value for the guarded call.
        Guarded([=, this] { OnAction(canUndo, canRedo); });
    };
    document->OnLoaded = [this](Twavefile&, bool success) {
        // Stored before the handler runs, so onLoaded and anything after it can see how the
        // operation ended.
        OperationFailed = !success;
        Guarded([this] { onLoaded(); });
    };
}

void TMDIChild::CreateView() {
    view = new TWaveView(Panel1);
    view->setObjectName("view");
    Panel1->layout()->addWidget(view);
    // The view drives the scroll bar created in CreateComponents, so the components must exist
    // first.
    view->Bind(document.get(), Scroll);
    view->OnCursor = [this](TWaveView&, uint32_t position, int64_t positions) {
        onCursor(position, positions);
    };
    view->OnSelect = [this](TWaveView&, uint32_t start, uint32_t stop, int64_t startms,
                            int64_t stopms,
                            bool selected) { onSelect(start, stop, startms, stopms, selected); };
    view->OnPlayStatus = [this](bool action) { playprocess(action); };
    view->SaveDocument = [this](Twavefile&) { return SaveDocumentNow(); };
    // The wheel over the view is caught by eventFilter and turned into zoom steps.
    view->installEventFilter(this);
    view->Repaint();
    view->setFocus();
}

void TMDIChild::CreateComponents() {
    Client = new QWidget(this);
    Client->setObjectName("Client");
    auto* layout = new QVBoxLayout(Client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new QFrame(Client);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(Panel1, 1);
    Scroll = new TScrollBar(Client);
    Scroll->setObjectName("Scroll");
    Scroll->setFixedHeight(14);
    // Stays disabled until ProgressTimerTimer finds enough frames; without focus, keys keep going
    // to the view.
    Scroll->setEnabled(false);
    Scroll->SetPageSize(1);
    Scroll->setFocusPolicy(Qt::NoFocus);
    connect(Scroll, &QScrollBar::valueChanged, this,
            [this] { Guarded([this] { ScrollChange(); }); });
    layout->addWidget(Scroll);
    StatusBar = new QStatusBar(Client);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    // Each panel is as wide as its text; the last, never written, takes the rest of the bar.
    for (size_t i = 0; i < Panels.size(); ++i) {
        Panels[i] = new TStatusPanel(StatusBar);
        // A stretch of 1 only for the last panel.
        StatusBar->addWidget(Panels[i], i + 1 == Panels.size() ? 1 : 0);
    }
    layout->addWidget(StatusBar);
    setWidget(Client);
    CreateTimers();
    CreateSaveDialog();
    CreatePopupMenu();
}

void TMDIChild::CreateTimers() {
    ProgressTimer = new QTimer(this);
    ProgressTimer->setObjectName("ProgressTimer");
    // Runs every 50 ms from creation until the destructor stops it.
    ProgressTimer->setInterval(50);
    connect(ProgressTimer, &QTimer::timeout, this,
            [this] { Guarded([this] { ProgressTimerTimer(); }); });
    ProgressTimer->start();
    VizTimer = new QTimer(this);
    VizTimer->setObjectName("VizTimer");
    // Started and stopped only by playprocess, so levels are polled every 10 ms while playing.
    VizTimer->setInterval(10);
    connect(VizTimer, &QTimer::timeout, this, [this] { Guarded([this] { VizTimerTimer(); }); });
}

// --- Routines ---

bool TMDIChild::DocumentReady() const {
    return document != nullptr && document->ready;
}

void TMDIChild::ResetSelectionEdits() {
    Main.SharedControls().ResetSelection();
}

void TMDIChild::ResetScroll() {
    // The page is 0 and the range 0..100 until onReady sets the maximum to the frame count.
    Scroll->SetPageSize(0);
    Scroll->SetPosition(0);
    Scroll->SetMin(0);
    Scroll->SetMax(100);
}

void TMDIChild::openfile(const std::string& fileName) {
    ResetSelectionEdits();
    // Stops playback of the current document before anything else.
    if (DocumentReady())
        StopActionExecute();
    if (fileName == document->filename) {
        ShowMessage("This file already loaded");
        return;
    }
    // The view's question about unsaved changes; a refusal keeps the old document and its caption.
    if (!view->CanCloseDocument())
        return;
    ResetScroll();
    updatecaption(fileName);
    document->loadfile(fileName);
}

void TMDIChild::createaudiofile(const std::string& name, int32_t sampleRate, int32_t channels,
                                int32_t) {
    ResetSelectionEdits();
    ResetScroll();
    updatecaption(name);
    document->createnew(name, sampleRate, channels, 16);
}

void TMDIChild::updatecaption(const std::string& fileName) {
    const std::string name = BaseName(fileName);
    // An empty name leaves no prefix, so the main caption is the program's title alone; "/a/b.wav"
    // gives "b.wav - " before it.
    const std::string prefix = fileName.empty() ? std::string() : name + " - ";
    Main.setWindowTitle(QString::fromStdString(prefix + ApplicationTitle));
    setWindowTitle(QString::fromStdString(name));
}

void TMDIChild::applyselection(bool enabled) {
    TActionPairs::Enable(this, nullptr, TActionRole::Selection, enabled);
}

void TMDIChild::applyselectionmain(bool enabled) {
    TActionPairs::Enable(nullptr, &Main, TActionRole::Selection, enabled);
}

// --- Events of the document and the view ---

void TMDIChild::onReady() {
    const uint32_t frames = document->frames;
    // A document shorter than the page shrinks the page: 40 frames with a page of 100 give a page
    // of 40.
    if (int64_t(frames) < Scroll->PageSize())
        Scroll->SetPageSize(int32_t(frames));
    Scroll->SetMax(int32_t(frames));
    view->Repaint();
    Panels[0]->setText(QString::fromStdString(" Format: " + std::to_string(document->samplerate) +
                                              " Hz, " + std::to_string(document->channels) +
                                              " Ch."));
    Panels[2]->setText(QString::fromStdString("Max. Amplitude: " + LevelText(document->leveldb)));
    Panels[3]->setText(QString::fromStdString("Duration: " + TimeOfDay(document->duration)));
    // Paste follows the clipboard on both this window and the main window.
    TActionPairs::Enable(this, &Main, TActionRole::Paste, AudioClipboard::Assigned());
    // An operation may have changed the view's selection without an event (a cut drops it, a
    // failed edit resets the view): the actions and the shared controls follow the view again.
    applyselection(view->selected);
    // The main window is updated only while this window owns its shared controls.
    if (DrivesSharedControls())
        ShowStateOnMain();
    if (view->closeaftersave)
        QueueCloseAfterSave();
}

void TMDIChild::QueueCloseAfterSave() {
    // Never inside the operation's end: closing frees the document that is ending its operation.
    QTimer::singleShot(0, this, [this] {
        // Inside the close question the question itself decides, once the save has returned.
        if (Closing || !view->TakeCloseAfterSave())
            return;
        // Closes only if the save cleared the modified flag; a failed save keeps the window.
        if (!document->modified)
            close();
    });
}

void TMDIChild::OnAction(bool canUndo, bool canRedo) {
    // A null main window leaves the main Undo and Redo alone while another window is active.
    TEditorForm* shown = DrivesSharedControls() ? &Main : nullptr;
    TActionPairs::Enable(this, shown, TActionRole::Undo, canUndo);
    TActionPairs::Enable(this, shown, TActionRole::Redo, canRedo);
}

void TMDIChild::onLoaded() {
    if (document->loadfailed) {
        // Deferred, because this handler runs inside the document's own event.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    view->SetDocument(document.get());
}

void TMDIChild::ShowCursorPanel() {
    // Milliseconds as text in time mode, else the frame number.
    const std::string position =
        TPositionText::TimeMode() ? MsToStr(view->cursorms) : std::to_string(view->cursor);
    Panels[1]->setText(QString::fromStdString("Cursor Position: " + position));
}

void TMDIChild::onCursor(uint32_t, int64_t positions) {
    ShowCursorPanel();
    Main.SharedControls().ShowCursor(positions);
}

void TMDIChild::onSelect(uint32_t start, uint32_t stop, int64_t startms, int64_t stopms,
                         bool selected) {
    TSharedControls& shared = Main.SharedControls();
    // On a deselect, the start and stop texts stay as they are; only the actions and the selected
    // flag change.
    if (selected) {
        const bool time = TPositionText::TimeMode();
        shared.ShowSelection(time ? MsToStr(startms) : std::to_string(start),
                             time ? MsToStr(stopms) : std::to_string(stop));
    }
    applyselection(selected);
    applyselectionmain(selected);
    shared.ShowSelected(selected);
}

void TMDIChild::playprocess(bool action) {
    playing = action;
    if (action)
        VizTimer->start();
    else
        VizTimer->stop();
    SetPlayState(playing);
    // The level meter is cleared only when playback stops.
    if (!action)
        Main.SharedControls().ResetMeter();
    Main.SharedControls().ShowPlaying(action);
}

void TMDIChild::SetPlayState(bool isPlaying) {
    // Play is enabled only when not playing and Stop only when playing, on both windows.
    TActionPairs::Enable(this, &Main, TActionRole::Play, !isPlaying);
    TActionPairs::Enable(this, &Main, TActionRole::Stop, isPlaying);
}

// --- The main window's shared controls ---

void TMDIChild::TypedSelection(uint32_t& start, uint32_t& stop) const {
    const uint32_t frames = document->frames;
    // Each typed text is turned into a frame, with the frame count passed along; typing 500 and
    // 200 gives the range 200..500 after the swap.
    start = TPositionText::ToFrame(*view, Main.SharedControls().StartText(), frames);
    stop = TPositionText::ToFrame(*view, Main.SharedControls().StopText(), frames);
    if (start > stop)
        std::swap(start, stop);
}

void TMDIChild::selClick() {
    // Nothing to select in a document that is not ready or has no frames.
    if (!DocumentReady() || document->frames == 0)
        return;
    TSharedControls& shared = Main.SharedControls();
    uint32_t start = 0;
    uint32_t stop = 0;
    // If the conversion throws, the shared selected flag goes back to the view's state and the
    // exception goes on to the caller.
    try {
        TypedSelection(start, stop);
    } catch (...) {
        shared.ShowSelected(view->selected);
        throw;
    }
    // The selected flag comes from the shared control, not from the view.
    const bool selected = shared.Selected();
    // The texts are rewritten from the frames, so they show the values that were actually used.
    shared.ShowSelection(TPositionText::FromFrame(*view, start),
                         TPositionText::FromFrame(*view, stop));
    view->SetSelectionFrames(start, stop, selected);
    applyselection(selected);
    applyselectionmain(selected);
}

void TMDIChild::PickStartSClick() {
    Main.SharedControls().ShowStart(TPositionText::FromFrame(*view, view->cursor));
}

void TMDIChild::PickStopSClick() {
    Main.SharedControls().ShowStop(TPositionText::FromFrame(*view, view->cursor));
}

void TMDIChild::ShowSelectionEdits() {
    Main.SharedControls().ShowSelection(TPositionText::FromFrame(*view, view->selectionstart),
                                        TPositionText::FromFrame(*view, view->selectionstop));
}

void TMDIChild::ShowStateOnMain() {
    TActionPairs::ShowActive(*this, Main);
    TSharedControls& shared = Main.SharedControls();
    shared.ShowCursor(view->cursorms);
    shared.ShowSelected(view->selected);
    // The selection edits are filled only when a document is ready.
    if (DocumentReady())
        ShowSelectionEdits();
}

bool TMDIChild::DrivesSharedControls() const {
    // Detaching leaves the connection empty.
    return bool(SharedConnections[0]);
}

void TMDIChild::WireSharedControls() {
    // The three connections follow the order of the handlers; DrivesSharedControls tests the first
    // one.
    SharedConnections =
        Main.SharedControls().Wire(*this, {[this] { selClick(); }, [this] { PickStartSClick(); },
                                           [this] { PickStopSClick(); }});
}

void TMDIChild::DetachSharedControls() {
    TSharedControls::Detach(SharedConnections);
}

// --- Form events ---

void TMDIChild::FormActivate() {
    // Every window, this one included, lets go first, so only one window's connections exist at a
    // time.
    for (TMDIChild* child : Main.Children())
        child->DetachSharedControls();
    Main.StopAll();
    // The window's title already holds only the base name, so BaseName leaves it unchanged.
    updatecaption(windowTitle().toStdString());
    ShowStateOnMain();
    WireSharedControls();
}

bool TMDIChild::FormCloseQuery() {
    // A busy document or one with progress is never closed.
    if (document->busy || document->progress != 0) {
        MessageDlg("Please wait. Operation in progress...", TMsgDlgType::mtConfirmation, mbOK);
        return false;
    }
    // Set around the question, so that a close queued by a save during it backs off.
    Closing = true;
    const bool mayClose = view->CanCloseDocument();
    Closing = false;
    if (mayClose)
        return true;
    // A Yes to the close question has saved already: the window may go when the save succeeded.
    if (!view->TakeCloseAfterSave())
        return false;
    if (document->modified)
        return false;
    // Asked again now that the document is saved; the answer is not used.
    view->CanCloseDocument();
    return true;
}

void TMDIChild::FormClose() {
    DetachSharedControls();
    // This window still counts here, so more than one means another document remains.
    Main.enablecontrols(Main.MDIChildCount() > 1);
    // Resets the main caption to the program's title.
    updatecaption("");
}

void TMDIChild::closeEvent(QCloseEvent* event) {
    bool mayClose = false;
    // mayClose starts false, so the close is refused unless FormCloseQuery returns true.
    Guarded([&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    Guarded([this] { FormClose(); });
    QMdiSubWindow::closeEvent(event);
}

bool TMDIChild::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view && event->type() == QEvent::Wheel) {
        WheelTurned(static_cast<QWheelEvent*>(event)->angleDelta().y());
        // The wheel event is consumed, so it never scrolls the view.
        return true;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void TMDIChild::WheelTurned(int delta) {
    // A touchpad sends many small steps: one zoom per notch of 120.
    WheelDelta += delta;
    // Deltas of 60 and 60 give one zoom in; -200 gives one zoom out and leaves -80.
    while (WheelDelta >= 120) {
        WheelDelta -= 120;
        FormMouseWheelUp();
    }
    while (WheelDelta <= -120) {
        WheelDelta += 120;
        FormMouseWheelDown();
    }
}

void TMDIChild::contextMenuEvent(QContextMenuEvent* event) {
    // The position is mapped into the client's coordinates, so only clicks over the view's panel
    // open the popup; the scroll bar, status bar and title get the default handling.
    if (!Panel1->geometry().contains(Client->mapFrom(this, event->pos()))) {
        QMdiSubWindow::contextMenuEvent(event);
        return;
    }
    PopupActionBar1->exec(event->globalPos());
}

void TMDIChild::FormMouseWheelDown() {
    // Goes through the action, so the zoom runs its own handler.
    ZoomOutAction->trigger();
}

void TMDIChild::FormMouseWheelUp() {
    ZoomInAction->trigger();
}

void TMDIChild::ScrollChange() {
    view->ScrollToBar();
}

void TMDIChild::ProgressTimerTimer() {
    // Enabled when the frames exceed the page by at least 100: 1000 frames with a page of 900
    // enable it, and a page of 901 does not.
    Scroll->setEnabled(int64_t(document->frames) - 100 >= Scroll->PageSize());
}

void TMDIChild::VizTimerTimer() {
    // Zeroed before the poll, and the channel count is passed as a byte so the meter shows only
    // the channels in use.
    TVUMeter::TLevels levels{};
    view->PollPlayerLevels(std::span<int16_t>(levels.data(), levels.size()));
    Main.SharedControls().ShowLevels(levels, uint8_t(document->channels));
}
