#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/document/KivDocumentHost.h"
#include "app/shell/DocumentTemplate.h"
#include "app/shell/QtWorkHost.h"

class CKivDoc;

// The drawings' message boxes and save dialog, over the window the user works in.
class QtDocumentHost final : public KivDocumentHost {
public:
    void ShowMessage(const CKivStream& text) override;
    Answer AskYesNo(const CKivStream& text) override;
    Answer AskYesNoCancel(const CKivStream& text) override;
    std::optional<std::string> AskSaveFileName(const std::string& proposedName,
                                               const CKivStream& title,
                                               const CKivStream& filter) override;
    int RunSettingsSheet(CKivDocSheet& sheet) override;
    int RunLayerShowDialog(CKivLayerShowDialog& dialog) override;
    int RunPartsDialog(CKivPartsDialog& dialog) override;
    int RunPartsSaveDialog(CKivPartsSaveDialog& dialog) override;
    // The application printer's sheet as last read.
    CKivPoint GetPrinterSheetSize() override;
    KivWorkHost* GetWorkHost() override { return &work_; }

private:
    QtWorkHost work_;
};

// Makes the drawings File > New and File > Open ask for: a new one titled from the document
// type's name and a running number ("tavKiv-1"), or one read from its pair of files. It keeps the
// open drawings, lets one go when the last of its windows has been closed (the running command
// ends first: it may hold the drawing), and closes them all when the program quits, before the
// installation settings they use are gone.
class QtDocumentTemplate final : public DocumentTemplate {
public:
    // host shows the drawings' messages and dialogs and must outlive the template; null: a
    // QtDocumentHost of the template's own.
    explicit QtDocumentTemplate(KivDocumentHost* host = nullptr);
    ~QtDocumentTemplate() override;

    void NewDocument() override;
    // A drawing that is open already is not read a second time: its window comes to the front.
    bool OpenDocumentFile(const QString& path) override;
    // Every drawing with its windows, without a question.
    void CloseAllDocuments() override;

    const std::vector<std::unique_ptr<CKivDoc>>& GetDocuments() const { return documents_; }

private:
    void OpenWindow(CKivDoc& document);
    // The drawing goes when no view shows it any more.
    void ReleaseIfUnviewed(CKivDoc& document);

    std::unique_ptr<KivDocumentHost> ownHost_;
    KivDocumentHost* host_;
    std::vector<std::unique_ptr<CKivDoc>> documents_;
    int untitled_ = 0;  // new drawings made so far
    bool closingAll_ = false;
    QObject quitWatch_;  // ends the connection to the application's quit with the template
};
