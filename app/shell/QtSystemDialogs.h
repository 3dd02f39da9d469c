#pragma once

#include <QFileDialog>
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
