#pragma once

#include <optional>
#include <string>

#include "app/engine/KivCoreApi.h"
#include "base/CKivPoint.h"

class CKivDocSheet;
class CKivLayerShowDialog;
class CKivPartsDialog;
class CKivPartsSaveDialog;
class CKivStream;
class KivWorkHost;

// What a document needs of the GUI: message boxes and the save dialog. The program's GUI layer
// implements it; tests record the calls. Texts are CP932; file names UTF-8, as the file system
// takes them.
class KIV_CORE_API KivDocumentHost {
public:
    virtual ~KivDocumentHost();

    // A message with an OK button.
    virtual void ShowMessage(const CKivStream& text) = 0;
    // The answers to a question with Yes, No and Cancel buttons.
    enum class Answer { Yes, No, Cancel };
    // The question before a modified drawing closes (its text names the drawing). Without
    // windows nothing is shown and the answer is Cancel: nothing is lost unasked.
    virtual Answer AskYesNoCancel(const CKivStream&) { return Answer::Cancel; }
    // A question with Yes and No buttons, No the default: the answer (Yes or No). Without
    // windows nothing is shown and the answer is No: nothing is replaced or run unasked.
    virtual Answer AskYesNo(const CKivStream&) { return Answer::No; }
    // The save dialog offering proposedName (a path, or empty); the chosen file, or nullopt on
    // Cancel. The dialog does not ask about existing files: the document asks about both files
    // of the pair.
    virtual std::optional<std::string> AskSaveFileName(const std::string& proposedName,
                                                       const CKivStream& title,
                                                       const CKivStream& filter) = 0;
    // The document settings sheet and the layer display dialog, modal: 1 OK, 2 Cancel. Without
    // windows nothing is shown and the answer is Cancel.
    virtual int RunSettingsSheet(CKivDocSheet&) { return 2; }
    virtual int RunLayerShowDialog(CKivLayerShowDialog&) { return 2; }
    // The parts library dialog (loading or registering) and the question before a part file is
    // overwritten, modal: 1 OK, 2 Cancel; without windows, Cancel.
    virtual int RunPartsDialog(CKivPartsDialog&) { return 2; }
    virtual int RunPartsSaveDialog(CKivPartsSaveDialog&) { return 2; }
    // The sheet the application's printer will use, mm, turned by its orientation; (0, 0)
    // when no printer has answered yet. Asked often (every print scale): answer from what is
    // known, without asking the printer each time.
    virtual CKivPoint GetPrinterSheetSize() { return {}; }
    // The busy pointer and status-bar progress of long reading, writing, undo and redo; null:
    // none shown.
    virtual KivWorkHost* GetWorkHost() { return nullptr; }
};
