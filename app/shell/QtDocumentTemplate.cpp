/*
 * Puts the drawing engine's questions to the user as dialogs, and owns the open drawings.
 * QtDocumentHost turns each request into a modal box over the active window and returns the
 * answer. QtDocumentTemplate creates or reads a drawing, adds it to documents_ and only then opens
 * its window; when a window reports back and the drawing has no view left, the drawing is deleted.
 * closingAll_ suspends that deletion while all drawings are closed together.
 */
#include "app/shell/QtDocumentTemplate.h"

#include <QApplication>
#include <QMessageBox>
#include <memory>
#include <new>
#include <stdexcept>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/command/KivEngineHost.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/document/KivDocString.h"
#include "app/engine/KivResourceText.h"
#include "app/engine/settings/CKivDocSheet.h"
#include "app/shell/CKivApp.h"
#include "app/shell/CKivView.h"
#include "app/shell/QtPartsDialogs.h"
#include "app/shell/QtPrinting.h"
#include "app/shell/QtSettingsDialogs.h"
#include "app/shell/QtSystemDialogs.h"
#include "base/CKivStream.h"
#include "platform/Cp932.h"

namespace {

// String resources of the program.
constexpr unsigned kMainFrameTitle = 128;
constexpr unsigned kUnusableName = 203;
constexpr unsigned kOutOfMemory = 261;  // %1: the drawing

QString ToQt(const CKivStream& cp932) {
    return QString::fromStdString(kiv::platform::Cp932ToUtf8(cp932.Str()));
}

CKivStream LoadText(unsigned id) {
    CKivStream text;
    text.LoadStringA(id);
    return text;
}


}  // namespace

int QtDocumentHost::RunSettingsSheet(CKivDocSheet& sheet) {
    return QtPropertySheet(sheet, QApplication::activeWindow()).Run();
}

// Without a printer the size is a default-constructed point.
CKivPoint QtDocumentHost::GetPrinterSheetSize() {
    const QtAppPrinter* printer = QtAppPrinter::Get();
    return printer != nullptr ? printer->GetSheetSize() : CKivPoint();
}

int QtDocumentHost::RunLayerShowDialog(CKivLayerShowDialog& dialog) {
    return QtRunLayerShowDialog(dialog, QApplication::activeWindow());
}

int QtDocumentHost::RunPartsDialog(CKivPartsDialog& dialog) {
    return QtRunPartsDialog(dialog, QApplication::activeWindow());
}

int QtDocumentHost::RunPartsSaveDialog(CKivPartsSaveDialog& dialog) {
    return QtRunPartsSaveDialog(dialog, QApplication::activeWindow());
}

// Closing the box or pressing Escape ends in the default branch and so counts as Cancel.
KivDocumentHost::Answer QtDocumentHost::AskYesNoCancel(const CKivStream& text) {
    QMessageBox box(QMessageBox::Question, ToQt(LoadText(kMainFrameTitle)), ToQt(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

KivDocumentHost::Answer QtDocumentHost::AskYesNo(const CKivStream& text) {
    QMessageBox box(QMessageBox::Question, ToQt(LoadText(kMainFrameTitle)), ToQt(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    // Enter must not replace or run anything by itself.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void QtDocumentHost::ShowMessage(const CKivStream& text) {
    QMessageBox box(QMessageBox::NoIcon, ToQt(LoadText(kMainFrameTitle)), ToQt(text),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

// The one filter text serves twice: as the name shown in the dialog and, through QtFilterPattern,
// as the source of the file pattern.
std::optional<std::string> QtDocumentHost::AskSaveFileName(const std::string& proposedName,
                                                           const CKivStream& title,
                                                           const CKivStream& filter) {
    KivFileDialog dialog;
    dialog.title = title;
    dialog.filterName = filter;
    dialog.pattern = QtFilterPattern(filter.Str());
    dialog.initialPath = proposedName;
    dialog.save = true;
    // The caller adds the extension and asks about existing files: it knows which files a name
    // stands for.
    return QtAskFileName(QApplication::activeWindow(), dialog, QFileDialog::DontConfirmOverwrite);
}

// A host passed in stays the caller's and must outlive this object, since drawings are created
// with a pointer to it. With null the template makes a host of its own and keeps it in ownHost_.
QtDocumentTemplate::QtDocumentTemplate(KivDocumentHost* host) : host_(host) {
    if (host_ == nullptr) {
        ownHost_ = std::make_unique<QtDocumentHost>();
        host_ = ownHost_.get();
    }
    // Closes the drawings while the application object still exists. quitWatch_ is the
    // connection's context, so the connection ends with it and the lambda is not called on a
    // destroyed template.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &quitWatch_,
                         [this] { CloseAllDocuments(); });
}

QtDocumentTemplate::~QtDocumentTemplate() { CloseAllDocuments(); }

// Closing a window can call ReleaseIfUnviewed, which would erase from documents_ in the middle of
// this loop. The flag makes it return at once, and the list is emptied after the loop. A second
// call, as from the destructor after quitting, finds an empty list.
void QtDocumentTemplate::CloseAllDocuments() {
    closingAll_ = true;
    for (const auto& document : documents_) KivCloseDrawingWindows(*document);
    documents_.clear();
    closingAll_ = false;
}

void QtDocumentTemplate::OpenWindow(CKivDoc& document) {
    // Each drawing opens in a window of the main window; without one (tests of the drawings
    // alone) it opens in none.
    auto* app = dynamic_cast<CKivApp*>(KivGetApp());
    KivOpenDrawingWindow(document, app != nullptr ? app->GetMdiArea() : nullptr,
                         [this](CKivDoc& closed) { ReleaseIfUnviewed(closed); });
}

// Called when a window of the drawing has closed. A drawing still shown in another window stays;
// otherwise it is looked up by address and deleted, so the reference passed in is invalid after
// the erase.
void QtDocumentTemplate::ReleaseIfUnviewed(CKivDoc& document) {
    if (closingAll_ || !document.GetViews().empty()) return;
    const auto found = std::find_if(documents_.begin(), documents_.end(),
                                    [&](const auto& open) { return open.get() == &document; });
    if (found == documents_.end()) return;
    // A plug-in may hold the drawing: its command ends before the drawing goes.
    if (CKivAppCore* app = KivGetApp())
        if (CKivCommandEngine* engine = app->GetCommandEngine()) engine->UnloadCommand();
    documents_.erase(found);
}

void QtDocumentTemplate::NewDocument() {
    CKivAppCore* app = KivGetApp();
    if (app == nullptr || app->GetInst() == nullptr) return;
    auto document = std::make_unique<CKivDoc>(*app->GetInst(), host_);
    if (!document->OnNewDocument()) return;
    CKivStream number;
    // The number is taken only once OnNewDocument has succeeded, so a failed attempt leaves no
    // gap. The third new drawing gets the type's DocName text followed by 3.
    number.Format("%d", ++untitled_);
    document->SetTitle(KivDocString(LoadText(kDocumentTypeString), KivDocStringIndex::DocName) +
                       number);
    documents_.push_back(std::move(document));
    // The drawing is in the list before its window opens, so ReleaseIfUnviewed can find it. The
    // local pointer has been moved from, hence the access through back().
    OpenWindow(*documents_.back());
}

// Returns true if the drawing is open afterwards, whether read now or already open before. The
// path is checked first, then the open drawings are searched, and only then is the file read.
bool QtDocumentTemplate::OpenDocumentFile(const QString& path) {
    CKivAppCore* app = KivGetApp();
    if (app == nullptr || app->GetInst() == nullptr) return false;
    // Drawings keep their names in CP932: a name that does not survive the trip would read
    // another file than the one chosen.
    const std::string utf8 = path.toStdString();
    // Converts to CP932 and back and compares: a name with a letter that CP932 lacks, such as "é",
    // comes back different and is refused, as is an empty path.
    const CKivStream name{std::string_view(kiv::platform::Utf8ToCp932(utf8))};
    if (utf8.empty() || kiv::platform::Cp932ToUtf8(name.Str()) != utf8) {
        host_->ShowMessage(LoadText(kUnusableName));
        return false;
    }
    // A drawing that is already open is brought to the front and not read a second time, which
    // would give two separate copies of one file.
    for (const auto& open : documents_)
        if (open->GetPathName() == name) {
            KivActivateDrawingWindow(*open);
            app->NoteDrawingFile(name);
            return true;
        }
    std::unique_ptr<CKivDoc> document;
    // Memory that runs out while a drawing is read costs that drawing alone: what was read of it
    // goes, and it is not opened; the other drawings and the program go on.
    bool ranOut = false;
    try {
        document = std::make_unique<CKivDoc>(*app->GetInst(), host_);
        if (!document->OnOpenDocument(name)) return false;  // the document has said why
    } catch (const std::bad_alloc&) {
        ranOut = true;
    } catch (const std::length_error&) {
        // The standard containers throw this when asked for more elements than they can ever hold,
        // so it is treated like memory running out.
        ranOut = true;
    }
    if (ranOut) {
        // What was read is freed before the message is shown, because the message box needs memory
        // itself. If the constructor threw, the pointer is still null and the reset does nothing.
        document.reset();
        host_->ShowMessage(KivLoadText(kOutOfMemory, name));
        return false;
    }
    // Set only after a successful read; the search for open drawings above compares this name. A
    // file that failed to open therefore does not enter the recent files either.
    document->SetPathName(name);
    app->GetRecentFiles().Add(name);
    app->NoteDrawingFile(name);
    documents_.push_back(std::move(document));
    OpenWindow(*documents_.back());
    return true;
}
