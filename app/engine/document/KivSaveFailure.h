#pragma once

#include <string>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

// Why a file of the program (a drawing's pair, a part) could not be saved, for the line below
// "could not be saved" (CP932): a read-only drive, a folder the user may not write, a read-only
// file among files (UTF-8, the files the save wrote), a missing folder, a folder of the file's
// name, a device or pipe among files, a full disk, or the system's error number. "" when error
// is 0.
KIV_CORE_API CKivStream KivSaveFailureCause(int error, const std::vector<std::string>& files);
