#pragma once

#include <string>

#include "app/engine/KivCoreApi.h"

class CKivInst;
class CKivStream;

// The folders the program and its plug-ins keep files in, beside the program folder as the
// installation settings name them: the drawings ([File] PlanFolder, "..\Plan"), the parts library
// ([File] PartsFolder, "..\Parts") with its remark shapes ("Remarks" in it), and the help pages
// ("..\Help").
enum class KivFolder { Plan, Parts, Remarks, Help };

// The folder as the file system takes it (UTF-8, no trailing '/'): the settings' text resolved
// against appFolder (CP932, the program folder with its trailing '/'). When that folder is
// missing, or the drawings' or parts' folder cannot be written (an installation the user may not
// change), the folder of the same name in the user's data folder, when that one is there; else
// the installation's folder as it is. Makes nothing.
KIV_CORE_API std::string KivFolderPath(const CKivInst& inst, const CKivStream& appFolder,
                                       KivFolder folder);

// At the program's start: each folder is made where it is missing, in the installation, or in
// the user's data folder when the installation's cannot be made or written.
KIV_CORE_API void KivPrepareFolders(const CKivInst& inst, const CKivStream& appFolder);
