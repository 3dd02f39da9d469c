#pragma once

class QString;

// What the application asks of the template that makes drawings with their windows: a new
// drawing, or one opened from its file. The application owns it.
class DocumentTemplate {
public:
    virtual ~DocumentTemplate() = default;
    virtual void NewDocument() = 0;
    // False when the drawing was not opened; the template has told the user why.
    virtual bool OpenDocumentFile(const QString& path) = 0;
    // Closes every drawing with its windows, without asking: the questions came first.
    virtual void CloseAllDocuments() {}
};
