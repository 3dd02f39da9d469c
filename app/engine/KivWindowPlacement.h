#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

// A rectangle of desktop pixels; right and bottom lie just outside it.
struct KivPixelRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const KivPixelRect&) const = default;
};

// Where the main window stands, as the profile keeps it between runs (section "Settings", key
// "WindowPos"), in the layout of a Win32 window placement.
struct KIV_CORE_API KivWindowPlacement {
    static constexpr std::uint32_t kRestoreToMaximized = 2;  // flags: maximised when restored
    static constexpr std::uint32_t kShowNormal = 1;          // show commands
    static constexpr std::uint32_t kShowMinimized = 2;
    static constexpr std::uint32_t kShowMaximized = 3;
    // Windows that do not fit this in either direction are not ones to put back.
    static constexpr std::int32_t kMaxExtent = 32767;
    // The part of the window that must lie on a screen for the user to reach it.
    static constexpr std::int32_t kMinVisible = 32;

    std::uint32_t flags = 0;
    std::uint32_t showCmd = kShowNormal;
    std::int32_t minX = -1, minY = -1;  // the minimised and maximised positions: kept, not used
    std::int32_t maxX = -1, maxY = -1;
    KivPixelRect normal;  // the window when neither minimised nor maximised

    bool operator==(const KivWindowPlacement&) const = default;

    // Whether the window opens maximised: when it was closed maximised, or minimised from a
    // maximised state. A window closed minimised opens normal, never minimised.
    bool OpensMaximized() const;
};

// "flags,showCmd,minX,minY,maxX,maxY,left,top,right,bottom" (decimal).
KIV_CORE_API CKivStream KivFormatWindowPlacement(const KivWindowPlacement& placement);
// The placement of such a text; nullopt when it is empty or fewer than ten numbers can be read
// (a number may be preceded by blanks; the first two are unsigned; what follows the tenth is not
// read) or a number is beyond 32 bits.
KIV_CORE_API std::optional<KivWindowPlacement> KivParseWindowPlacement(const CKivStream& text);

// Whether putting the window back there lets the user see and reach it: its normal rectangle has
// a size (at most kMaxExtent) and at least kMinVisible pixels of it each way (all of it when it
// is smaller) lie on one of the screens.
KIV_CORE_API bool KivIsPlacementOnScreen(const KivWindowPlacement& placement,
                                         std::span<const KivPixelRect> screens);
// Whether any part of the rectangle lies on one of the screens.
KIV_CORE_API bool KivTouchesAnyScreen(const KivPixelRect& rect,
                                      std::span<const KivPixelRect> screens);

// The profile value: the stored placement, or nullopt when there is none to restore.
KIV_CORE_API std::optional<KivWindowPlacement> KivReadWindowPlacement();
// 1 when the profile holds it.
KIV_CORE_API int KivWriteWindowPlacement(const KivWindowPlacement& placement);
