#pragma once

#include <optional>
#include <string>

class CKivStream;
class QWidget;
struct KivFileDialog;

// The system dialogs the plug-in interface offers, modal over owner (may be null).

// The chosen path (UTF-8), or nullopt when cancelled.
std::optional<std::string> QtAskFileName(QWidget* owner, const KivFileDialog& dialog);
// A message box with the text (CP932), an OK button and the program's title; 1 for OK.
int QtShowMessage(QWidget* owner, const CKivStream& text);
// The same with an information icon instead of the warning one.
int QtShowInformation(QWidget* owner, const CKivStream& text);

// A wildcard that takes the letters of pattern in either case ("*.DXF" -> "*.[Dd][Xx][Ff]"):
// the file system tells "a.dxf" from "a.DXF", the program's file types do not.
std::string QtCaseFreePattern(const std::string& pattern);
