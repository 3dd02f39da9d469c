#pragma once

#include "model/KivObjApi.h"

class CKivArchive;
class CKivFile;

// The Print section of a drawing.
class KIV_OBJ_API CKivCfPrint {
public:
    int PrintAux = 0;     // 1: elements on the auxiliary layer are printed too
    int PrintMono = 0;    // 1: everything is printed in black
    int PrintVector = 0;  // 1: texts are printed with the vector stroke font
    // Scaling: 0 fit to the printer page, 1 to the paper PrintPaper, 2 by PrintRatio.
    int PrintMagFlag = 0;
    int PrintPaper = 0;         // position in the installation's paper list
    double PrintRatio = 100.0;  // print scale, percent

    CKivCfPrint() = default;
    CKivCfPrint(const CKivCfPrint&) = default;
    CKivCfPrint& operator=(const CKivCfPrint&) = default;
    virtual ~CKivCfPrint();
    // The five integers in field order, then the ratio.
    virtual void Serialize(CKivArchive& ar);
    // One line: the six fields in order. 1, or 0 when the line is missing.
    virtual int Xdf4Load(CKivFile& file);
    virtual int Xdf4Save(CKivFile& file) const;

    // Keys "PrintAux", "PrintMono", "PrintVector", "PrintMagFlag", "PrintPaper", "PrintRatio".
    void Load(const char* section);
    void Save(const char* section) const;
};
