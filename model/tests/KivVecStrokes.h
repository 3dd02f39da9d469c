#pragma once

#include <string>
#include <vector>

#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "model/settings/CKivVec.h"

// The strokes the vector font makes of a text (CP932), as values the test need not delete.
inline std::vector<CKivLine> KivVecStrokes(CKivVec& vec, const CKivPoint& base,
                                           const std::string& text, const CKivFont& font) {
    CKivList<CKivLine*> out;
    vec.VecMake(base, CKivStream(text), font, out);
    std::vector<CKivLine> lines;
    while (out.GetCount() > 0) {
        CKivLine* line = out.RemoveHead();
        lines.push_back(*line);
        delete line;
    }
    return lines;
}
