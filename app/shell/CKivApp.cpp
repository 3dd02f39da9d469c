#include "app/shell/CKivApp.h"

#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <functional>
#include <memory>
#include <utility>

#include "app/engine/KivFolders.h"
#include "app/engine/command/KivEngineHost.h"
#include "app/engine/settings/CKivInstSheet.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/CKivSplashWnd.h"
#include "app/shell/CKivView.h"
#include "app/shell/DocumentTemplate.h"
#include "app/shell/QtControlAccess.h"
#include "app/shell/QtCp932.h"
#include "app/shell/QtProgramImages.h"
#include "app/shell/QtSettingsDialogs.h"
#include "app/shell/QtSystemDialogs.h"
#include "base/CKivStream.h"
#include "model/elements/KivLetGo.h"
#include "platform/MemoryRoom.h"

namespace {

// What drawings let go of is deleted in slices this long between the user's events, so that a
// click waits for at most one of them.
constexpr double kLetGoSlice = 0.01;

// A timer of no interval runs when the event loop has nothing else to do: the user's input and
// paints come first, between any two slices.
QTimer* g_letGoTimer = nullptr;

void DeleteLetGoWhileIdle() {
    if (g_letGoTimer != nullptr && !g_letGoTimer->isActive()) g_letGoTimer->start();
}

// Files dropped on the main window open as drawings, each in turn.
class DropFiles final : public QObject {
public:
    DropFiles(QObject* parent, std::function<void(const QString&)> open)
        : QObject(parent), open_(std::move(open)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DragEnter) {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            if (!LocalFiles(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFiles(drop->mimeData());
            if (!files.isEmpty()) {
                drop->acceptProposedAction();
                if (auto* window = qobject_cast<QWidget*>(watched)) window->activateWindow();
                for (const QString& file : files) open_(file);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static QStringList LocalFiles(const QMimeData* data) {
        QStringList files;
        if (data == nullptr) return files;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) files << url.toLocalFile();
        return files;
    }

    std::function<void(const QString&)> open_;
};

// When a dialog closes, the keyboard goes back to the main window, as it does under a
// window manager; without one (a bare X server, offscreen) no window would have it and the
// drawing's keys would do nothing.
class ReturnKeyboard final : public QObject {
public:
    explicit ReturnKeyboard(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && qobject_cast<QDialog*>(watched) != nullptr)
            QTimer::singleShot(0, main_, [main = main_] {
                if (main->isVisible() && QApplication::activeWindow() == nullptr &&
                    QApplication::activeModalWidget() == nullptr)
                    main->activateWindow();
            });
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* main_;
};

}  // namespace

CKivApp::CKivApp(int& argc, char** argv, CKivStream appFolder)
    : QApplication(argc, argv), CKivAppCore(*this, std::move(appFolder)) {
    // The toolkit's own dialogs (files, printing, colours, the buttons of message boxes) speak
    // the program's language. Without the translations installed they stay in English. The
    // kinds of files the file dialogs name come from the default locale, not the translations.
    // The drawing's numbers never go through it: they are read and written in the C form.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* toolkit = new QTranslator(this);
    if (toolkit->load(QStringLiteral("qtbase_ja"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(toolkit);
    // The kinds of folders and the like, which that translation lacks; asked first.
    installTranslator(new QtFileKindTexts(this));
    // Every window of the program, its dialogs too, shows the program's icon.
    setWindowIcon(ProgramIcon());
    previousBeep_ = kiv::platform::SetBeepHook([](unsigned) { QApplication::beep(); });
    previousChooser_ = CKivColor::SetChooser(&colorChooser_);
    g_letGoTimer = new QTimer(this);
    g_letGoTimer->setInterval(0);
    connect(g_letGoTimer, &QTimer::timeout, this, [] {
        if (!KivLetGo::DeleteSome(kLetGoSlice)) g_letGoTimer->stop();
    });
    KivLetGo::SetWaker(&DeleteLetGoWhileIdle);
    kiv::platform::SetMemoryReleaser(&KivLetGo::DeleteAll);
}

CKivApp::~CKivApp() {
    kiv::platform::SetMemoryReleaser(nullptr);
    KivLetGo::SetWaker(nullptr);
    g_letGoTimer = nullptr;
    KivLetGo::DeleteAll();
    CKivColor::SetChooser(previousChooser_);
    kiv::platform::SetBeepHook(std::move(previousBeep_));
}

QMainWindow* CKivApp::GetMainWindow() const { return mainWindow_.get(); }

int CKivApp::Run() {
    if (!InitInstance()) return ExitInstance(1);
    return ExitInstance(exec());
}

void CKivApp::SetDocumentTemplate(std::unique_ptr<DocumentTemplate> docTemplate) {
    template_ = std::move(docTemplate);
}

std::vector<std::string> CKivApp::CommandLineArguments() {
    // Qt has taken its own options out already.
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toStdString());
    return arguments;
}

void CKivApp::EnableSplashScreen(bool enable) {
    splashEnabled_ = enable;
    CKivSplashWnd::EnableSplashScreen(enable);
}

void CKivApp::RegisterDocumentTemplate() {
    // The template of the drawings with their windows is made here; a template installed
    // before the start-up stays.
}

bool CKivApp::CreateMainFrame() {
    // The folders of drawings, parts and help exist from the first start on.
    KivPrepareFolders(*GetInst(), GetAppFolder());
    mainWindow_ = std::make_unique<CKivFrame>(*this);
    engineHost_.SetFrame(mainWindow_.get());
    mdiArea_ = mainWindow_->GetMdiArea();
    return mainWindow_->OnCreate();
}

void CKivApp::EnableShellOpen() {
    // Registering the file type with the desktop is the installation's business, not each
    // start's; what is left is opening dropped files.
    mainWindow_->setAcceptDrops(true);
    installEventFilter(new ReturnKeyboard(mainWindow_.get()));
    mainWindow_->installEventFilter(
        new DropFiles(mainWindow_.get(), [this](const QString& file) {
            OpenDocumentFile(file.toStdString());
        }));
}

bool CKivApp::RestoreWindowPlacement() { return mainWindow_->RestoreWindowPlacement() != 0; }

void CKivApp::ShowMainWindow() {
    if (QScreen* screen = primaryScreen()) mainWindow_->resize(screen->availableSize() * 3 / 4);
    mainWindow_->show();
}

void CKivApp::UpdateMainWindow() {
    mainWindow_->update();
    // The user types into the program from the start, whether or not a window manager hands it
    // the keyboard.
    mainWindow_->activateWindow();
}

void CKivApp::DestroyMainFrame() {
    mdiArea_ = nullptr;
    mainWindow_.reset();
}

void CKivApp::NewDocument() {
    if (template_) template_->NewDocument();
}

bool CKivApp::OpenDocumentFile(const std::string& path) {
    return template_ && template_->OpenDocumentFile(QString::fromStdString(path));
}

std::optional<std::string> CKivApp::AskOpenFileName(const std::string& proposedName,
                                                    const CKivStream& title,
                                                    const CKivStream& filter) {
    // The proposed name is a folder and a pattern; the filter lists the same files.
    const QFileInfo proposed(QString::fromStdString(proposedName));
    KivFileDialog dialog;
    dialog.title = title;
    dialog.filterName = filter;
    dialog.pattern = filter.IsEmpty() ? proposed.fileName().toStdString()
                                      : QtFilterPattern(filter.Str());
    dialog.extension = proposed.suffix().toStdString();
    dialog.initialPath = QDir(proposed.path()).absoluteFilePath(proposed.fileName()).toStdString();
    return QtAskFileName(mainWindow_.get(), dialog);
}

void CKivApp::CloseMainWindow() {
    if (mainWindow_)
        mainWindow_->close();
    else
        quit();
}

void CKivApp::CloseAllDocuments() {
    if (template_) template_->CloseAllDocuments();
}

void CKivApp::ForgetDocument(CKivDoc* document) {
    if (mainWindow_) mainWindow_->ForgetDocument(document);
}

void CKivApp::ShowDocument(CKivDoc& document) { KivActivateDrawingWindow(document); }

void CKivApp::OpenHelpPage(const std::string& path, std::function<void(bool)> shown) {
    // The desktop's opener exits with 0 only when a viewer took the page; starting it proves
    // nothing. It may take its time (or stay while the viewer runs), so its end is awaited as an
    // event and the program goes on meanwhile.
    auto* opener = new QProcess(this);
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    // The answer goes to the window, so that a page that fails after it is gone tells nobody.
    // Whichever signal comes first answers; a failed start may be followed by nothing else.
    QObject* listener = mainWindow_ ? static_cast<QObject*>(mainWindow_.get()) : this;
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(shown));
    const auto report = [answer](bool ok) {
        if (*answer) std::exchange(*answer, nullptr)(ok);
    };
    connect(opener, &QProcess::finished, listener,
            [report](int code, QProcess::ExitStatus status) {
                report(status == QProcess::NormalExit && code == 0);
            });
    connect(opener, &QProcess::errorOccurred, listener,
            [report, opener](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart) return;
                report(false);
                opener->deleteLater();
            });
    opener->start(QStringLiteral("xdg-open"), {QString::fromStdString(path)});
}

void CKivApp::ShowAboutBox() { QtShowAboutBox(mainWindow_.get()); }

int CKivApp::RunInstSheet(CKivInstSheet& sheet) {
    return QtPropertySheet(sheet, mainWindow_.get()).Run();
}

KivEngineHost* CKivApp::GetEngineHost() { return &engineHost_; }

void CKivApp::ShowMessage(const CKivStream& text) { kiv::qt::ShowNote(mainWindow_.get(), text); }
