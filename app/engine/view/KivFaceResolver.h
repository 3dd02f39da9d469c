#pragma once

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

#include <memory>
#include <span>
#include <string>

// Finds the installed font family that draws a text style's face. Drawings name the faces of
// the machines they were made on (Windows faces, often written with full-width Latin letters or
// half-width katakana), so a face is answered by an installed family of that name under any of
// its names and forms, and any other face by an installed Japanese face that fontconfig chooses
// for its kind (Mincho or Gothic), so that a Japanese text is never left blank.
class KIV_CORE_API KivFaceResolver {
public:
    virtual ~KivFaceResolver();
    // face: CP932. The family to hand the device (CP932), or empty when the machine has no
    // font that answers to the face and no Japanese font either.
    virtual CKivStream Resolve(const CKivStream& face) = 0;
};

// A face drawings are often written in, the face of the machines they are made on: the
// resolver takes its Latin name from here, and the face lists of the settings offer it whether
// it is installed or not, so that a drawing's face is shown and drawn with a face of its kind
// (its kind, Mincho or Gothic, is in its name).
struct KivKnownFace {
    const char* name;   // CP932, as drawings write it
    const char* latin;  // the name fontconfig's rules may know it by
};
KIV_CORE_API std::span<const KivKnownFace> KivKnownFaces();

// The system's fonts through fontconfig. Answers are remembered for the life of the program:
// the fonts installed at start-up are the ones it draws with.
KIV_CORE_API KivFaceResolver& KivSystemFaceResolver();

// The same over the fonts of a fontconfig configuration of its own (the text of a fonts.conf),
// for a fixed set of fonts.
KIV_CORE_API std::unique_ptr<KivFaceResolver> KivMakeFaceResolver(const std::string& config);

// The face name as fontconfig should be asked for it (UTF-8): full-width Latin letters, digits,
// signs and blank as their ASCII forms, half-width katakana as full-width ones with their sound
// marks joined on.
KIV_CORE_API std::string KivFaceNameForm(const std::string& utf8);
