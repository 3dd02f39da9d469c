#pragma once

#include <cstdint>

#include "model/elements/KivGroupDepthLimit.h"

class CKivArchive;
class CKivConfig;
class CKivInst;
class CKivObject;

// The binary archive of a whole drawing: a header text, the nine settings sections, one record
// per live element (its type id, then its own record) and an end mark. Each section and element
// stores its own fields; this class frames them and decides what an id read means.
//
// One object serves one call of CKivConfig::Serialize and owns nothing. Internal to tavObj.
class CKivViewArchive {
public:
    static constexpr const char* kHeader = "tavView 1.0";
    // The end mark is the id of the undo-step boundary: the loaded drawing is one undo step.
    static constexpr std::int32_t kEndMark = 0x40000000;

    // Neither is owned; inst is handed to every element loaded.
    CKivViewArchive(CKivInst* inst, CKivConfig* config);
    CKivViewArchive(const CKivViewArchive&) = delete;
    CKivViewArchive& operator=(const CKivViewArchive&) = delete;
    virtual ~CKivViewArchive();

    // Stores the drawing when the archive stores; else appends the archive's elements to the
    // drawing's history after the sections replaced theirs. A header that is not this archive's
    // throws CKivArchiveException (BadFormat) with the drawing unchanged; an archive that ends
    // before its end mark throws EndOfFile, keeping what was appended.
    virtual void Serialize(CKivArchive& ar);

private:
    void Store(CKivArchive& ar);
    void Load(CKivArchive& ar);
    // 1 when a group just loaded nests no deeper than the drawing file allows; notes its depth.

    CKivInst* inst_;
    CKivConfig* config_;
    // The nesting depth of each group met while loading (1: it holds no group).
    KivGroupDepthLimit groupDepths_;
};
