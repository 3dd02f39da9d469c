#pragma once

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

// Finds the installed font family that draws a text style's face. Drawings name the faces of
// the machines they were made on, so a face is answered by an installed family of that name
// under any of its names, and a common Japanese Gothic or Mincho face that is not installed by
// the installed Japanese face of its kind, where there is one.
class KIV_CORE_API KivFaceResolver {
public:
    virtual ~KivFaceResolver();
    // face: CP932. The family to hand the device (CP932), or empty when no installed font
    // answers to the face.
    virtual CKivStream Resolve(const CKivStream& face) = 0;
};

// The system's fonts through fontconfig. Answers are remembered for the life of the program:
// the fonts installed at start-up are the ones it draws with.
KIV_CORE_API KivFaceResolver& KivSystemFaceResolver();
