#pragma once

#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "base/CKivVoidList.h"
#include "model/KivObjApi.h"

class CKivPaper;

// The named paper sizes, section "Paper" of the profile. Paper -1 is the free size.
// The list owns its entries (heap CKivPapers); their positions, counted from 0, are the numbers
// drawings store.
class KIV_OBJ_API CKivPaperList : public CKivVoidList {
public:
    CKivPaperList() = default;
    CKivPaperList(const CKivPaperList& other);
    CKivPaperList& operator=(const CKivPaperList& other);
    ~CKivPaperList() override;

    // Entry i; null outside [0, GetCount()).
    const CKivPaper* GetEntry(int i) const;

    // Reads section "Paper" in place of the entries held. The built-in papers stand in for a
    // section without a usable "Count" (absent, 0, negative or absurd). Every counted key makes
    // an entry, an absent or empty one a paper without name of size (0, 0), so numbers equal key
    // numbers.
    void Load_INI();
    // Writes "Count" and the entries over the keys of the section; keys numbered beyond the
    // count stay, unread.
    void Save_INI() const;

    // The first paper of that size in either orientation (each paper is tried both ways before
    // the next); -1 when none.
    int GetType(const CKivPoint& size) const;
    // The first paper of that name, compared byte by byte; -1 when none.
    int GetType(const CKivStream& name) const;
    // "Free" and (0, 0) for -1, and for any number that is not a paper.
    CKivStream GetName(int i) const;
    CKivPoint GetSize(int i) const;
};
