#pragma once

#include <QFileDialog>
#include <QHash>
#include <QTranslator>
#include <optional>
#include <string>

class CKivStream;
class QWidget;
struct KivFileDialog;

// The system dialogs the program and the plug-in interface offer, modal over owner (may be null).

// The file dialog: the chosen path (UTF-8), or nullopt when cancelled. It is the toolkit's own
// (the same on every desktop), in Japanese with its columns whole, and an open dialog takes a
// name typed without an extension with the request's extension when only that file exists. A
// save dialog selects the file named by the request's initial path; options add to the
// dialog's (DontConfirmOverwrite for a caller that asks itself).
std::optional<std::string> QtAskFileName(QWidget* owner, const KivFileDialog& dialog,
                                         QFileDialog::Options options = {});
// The kinds of entries the file dialogs list that the toolkit's Japanese translation leaves in
// English (a folder, a drive, a link whose target is gone, an entry of no known kind), from the
// program's strings. Installed after the toolkit's translation, it answers only those.
class QtFileKindTexts final : public QTranslator {
public:
    explicit QtFileKindTexts(QObject* parent = nullptr);

    // Called from the file dialogs' worker thread too: it only reads what the constructor made.
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    QHash<QByteArray, QString> kinds_;
};

// A message box with the text (CP932), an OK button and the program's title; 1 for OK.
int QtShowMessage(QWidget* owner, const CKivStream& text);
// The same with an information icon instead of the warning one.
int QtShowInformation(QWidget* owner, const CKivStream& text);

// A wildcard that takes the letters of pattern in either case ("*.DXF" -> "*.[Dd][Xx][Ff]"):
// the file system tells "a.dxf" from "a.DXF", the program's file types do not.
std::string QtCaseFreePattern(const std::string& pattern);
// The pattern of a filter's description, the text in its last parentheses ("Drawings (*.kiv)"
// -> "*.kiv"); "*" when it has none.
std::string QtFilterPattern(const std::string& description);
