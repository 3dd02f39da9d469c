#pragma once

// What the balloon commands tell the user when they refuse an entry or a balloon whose reason
// does not show in the drawing, and the checks of the dialog entries that both balloon dialogs
// share. Texts are CP932.

#include "app/engine/lx/KivLx.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "plugins/frame/KivPluginFrame.h"

namespace balloon_message {

// CP932: "長さには0以上の数値を入れてください。"
inline constexpr char kNegativeLength[] =
    "\x92\xb7\x82\xb3\x82\xc9\x82\xcd\x30\x88\xc8\x8f\xe3\x82\xcc\x90\x94\x92l\x82\xf0\x93\xfc"
    "\x82\xea\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42";
// CP932: "記号と添字には「_」（半角のアンダーバー）を使えません。"
inline constexpr char kSeparatorInText[] =
    "\x8bL\x8d\x86\x82\xc6\x93Y\x8e\x9a\x82\xc9\x82\xcd\x81u_\x81v\x81i\x94\xbc\x8ap\x82\xcc\x83"
    "A\x83\x93\x83_\x81[\x83o\x81[\x81j\x82\xf0\x8eg\x82\xa6\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// CP932: "このコマンドは引出線のある鉄筋バルーンにだけ使えます。"
inline constexpr char kRebarOnly[] =
    "\x82\xb1\x82\xcc\x83R\x83}\x83\x93\x83h\x82\xcd\x88\xf8\x8fo\x90\xfc\x82\xcc\x82\xa0\x82"
    "\xe9\x93S\x8b\xd8\x83o\x83\x8b\x81[\x83\x93\x82\xc9\x82\xbe\x82\xaf\x8eg\x82\xa6\x82\xdc"
    "\x82\xb7\x81\x42";
// CP932: "反転できるのは引出線のある鉄筋バルーンだけです。"
//        "加工バルーンの向きは「バルーンの回転」で変えてください。"
inline constexpr char kFlipRebarOnly[] =
    "\x94\xbd\x93]\x82\xc5\x82\xab\x82\xe9\x82\xcc\x82\xcd\x88\xf8\x8fo\x90\xfc\x82\xcc\x82\xa0"
    "\x82\xe9\x93S\x8b\xd8\x83o\x83\x8b\x81[\x83\x93\x82\xbe\x82\xaf\x82\xc5\x82\xb7\x81\x42\x89"
    "\xc1\x8dH\x83o\x83\x8b\x81[\x83\x93\x82\xcc\x8c\xfc\x82\xab\x82\xcd\x81u\x83o\x83\x8b\x81"
    "[\x83\x93\x82\xcc\x89\xf1\x93]\x81v\x82\xc5\x95\xcf\x82\xa6\x82\xc4\x82\xad\x82\xbe\x82\xb3"
    "\x82\xa2\x81\x42";
// CP932: "このバルーンの引出線には矢印の付いた線がないため、移動できません。"
inline constexpr char kNoArrowedSegment[] =
    "\x82\xb1\x82\xcc\x83o\x83\x8b\x81[\x83\x93\x82\xcc\x88\xf8\x8fo\x90\xfc\x82\xc9\x82\xcd\x96"
    "\xee\x88\xf3\x82\xcc\x95t\x82\xa2\x82\xbd\x90\xfc\x82\xaa\x82\xc8\x82\xa2\x82\xbd\x82\xdf"
    "\x81\x41\x88\xda\x93\xae\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42";

// A refusal whose reason the user cannot see: the beep, then the reason in a message box.
inline void RefuseWith(const char* text) {
    kiv::plugin::Refuse();
    LX_message_text(text);
}

// The dialog's entries as the balloon will be written: false, after telling why, for a
// negative total length (a mark without leader that no balloon command could read back) or a
// "_" in the symbol or subscript (it would split the tag's fields).
inline bool AcceptEntries(const CRebarBalloon& balloon) {
    if (balloon.totalLength < 0) {
        RefuseWith(kNegativeLength);
        return false;
    }
    if (!balloon.TextsFitTag()) {
        RefuseWith(kSeparatorInText);
        return false;
    }
    return true;
}

}  // namespace balloon_message
