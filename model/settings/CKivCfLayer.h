#pragma once

#include <vector>

#include "base/CKivList.h"
#include "model/KivObjApi.h"

class CKivArchive;
class CKivFile;
class CKivLayer;

// The Layer section of a drawing: the write settings that place new elements on layers, and the
// layer table it owns. A layer's number is its position in the table, counted from 0; -1 is no
// layer. The table changes only through this class, which keeps an index beside it so that a
// layer is found by its number in constant time.
//
// Counts and layer numbers come from files, the profile and commands; no table grows beyond
// kMaxLayers, so a damaged count or number cannot exhaust memory.
class KIV_OBJ_API CKivCfLayer {
public:
    static constexpr int kMaxLayers = 1000;

    int WriteActive = 0;    // layer of new elements
    int WriteSize = 7;      // layer of new dimensions while WriteSizeFlag is 1
    int WriteAux = 6;       // layer of new auxiliary elements
    int WriteSizeFlag = 1;  // 1: dimensions go to WriteSize, 0: to WriteActive
    int WriteAuxFlag = 1;   // kept for the program and offered to commands
    int WritePattern = 0;   // line pattern of new auxiliary elements

    // An empty table.
    CKivCfLayer();
    // The copy holds copies of the layers (with their display lists), never the same layers.
    CKivCfLayer(const CKivCfLayer& other);
    CKivCfLayer& operator=(const CKivCfLayer& other);
    // Deletes every layer, from the tail to the head.
    virtual ~CKivCfLayer();
    // Writes the archive record when the archive stores, else replaces the write settings and
    // the whole table with the record's.
    virtual void Serialize(CKivArchive& ar);
    // Replaces the write settings and the whole table with the record's; 1, or 0 when a line is
    // missing (the settings and layers read before it stay) or the count is beyond kMaxLayers
    // (the first kMaxLayers layers are read).
    virtual int Xdf4Load(CKivFile& file);
    // 1, or 0 at the first line that cannot be written.
    virtual int Xdf4Save(CKivFile& file) const;

    // Appends a layer named "Layer " and its number, colour ffffffff, widths 0, shown and
    // searchable: 1, or 0 (nothing appended) when the table is full.
    int Append();
    // Appends a copy of the layer, display list included; 1, or 0 when the table is full.
    int Append(const CKivLayer& layer);
    // The layer with that number, appending layers with Append until it exists; null below 0
    // and for a number the table cannot grow to (kMaxLayers or beyond).
    CKivLayer* Get(int number);
    // The layer with that number without growing the table; null when there is none.
    CKivLayer* GetAt(int number) const;
    int GetCount() const { return static_cast<int>(index_.size()); }
    // The table in order, for walking.
    const CKivList<CKivLayer*>* GetLayerList() const { return &table_; }
    // The layer with that number takes the given layer's values and its own copy of the given
    // layer's display list; a number outside the table changes nothing.
    void Set(int number, const CKivLayer& layer);
    // Deletes the layer with that number; the later layers move up by one. A number outside the
    // table changes nothing.
    void Remove(int number);
    // Deletes every layer, from the tail to the head.
    void RemoveAll();

    // Reads the write settings and appends the profile's layers (the sixteen default layers
    // when the section holds none, or its count is not above 0) without clearing the table
    // first.
    void Load(const char* section);
    // Replaces the whole profile section with the write settings and the layer texts.
    void Save(const char* section) const;

private:
    int AppendOwned(CKivLayer* layer);
    void CopyFrom(const CKivCfLayer& other);

    CKivList<CKivLayer*> table_;       // owns the layers
    std::vector<CKivLayer*> index_;    // the same layers, for look-up by number
};
