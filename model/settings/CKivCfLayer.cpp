#include "model/settings/CKivCfLayer.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/CKivFile.h"
#include "base/CKivStream.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivLayer.h"
#include "model/settings/KivProfile.h"
#include "model/settings/KivXdf4Line.h"

namespace {

constexpr int kDefaultLayers = 16;

// The profile key of layer k: Type00, Type01, ... Type99, Type100.
CKivStream LayerKey(int k) {
    CKivStream key;
    key.Format("Type%02d", k);
    return key;
}

// Default layer k: red, green and blue from bits 0, 1 and 2 of k; grey in place of white.
CKivLayer* DefaultLayer(int k) {
    auto* layer = new CKivLayer();
    layer->SetName(LayerKey(k));
    if ((k & 7) == 7) {
        layer->SetColor(CKivColor(128, 128, 128));
    } else {
        layer->SetColor(CKivColor(k & 1 ? 255 : 0, k & 2 ? 255 : 0, k & 4 ? 255 : 0));
    }
    return layer;
}

}  // namespace

CKivCfLayer::CKivCfLayer() = default;

CKivCfLayer::CKivCfLayer(const CKivCfLayer& other) { CopyFrom(other); }

CKivCfLayer& CKivCfLayer::operator=(const CKivCfLayer& other) {
    if (this != &other) {
        RemoveAll();
        CopyFrom(other);
    }
    return *this;
}

CKivCfLayer::~CKivCfLayer() { RemoveAll(); }

void CKivCfLayer::CopyFrom(const CKivCfLayer& other) {
    WriteActive = other.WriteActive;
    WriteSize = other.WriteSize;
    WriteAux = other.WriteAux;
    WriteSizeFlag = other.WriteSizeFlag;
    WriteAuxFlag = other.WriteAuxFlag;
    WritePattern = other.WritePattern;
    for (const CKivLayer* layer : other.index_) Append(*layer);
}

int CKivCfLayer::AppendOwned(CKivLayer* layer) {
    std::unique_ptr<CKivLayer> owned(layer);
    if (GetCount() >= kMaxLayers) return 0;
    index_.reserve(index_.size() + 1);  // so that the two never disagree when memory runs out
    table_.AddTail(owned.get());
    index_.push_back(owned.release());
    return 1;
}

int CKivCfLayer::Append() {
    if (GetCount() >= kMaxLayers) return 0;
    auto* layer = new CKivLayer();
    CKivStream name;
    name.Format("Layer %d", GetCount());
    layer->SetName(name);
    layer->SetColor(CKivColor(0xFFFFFFFFu));
    return AppendOwned(layer);
}

int CKivCfLayer::Append(const CKivLayer& layer) {
    if (GetCount() >= kMaxLayers) return 0;
    return AppendOwned(new CKivLayer(layer));
}

CKivLayer* CKivCfLayer::Get(int number) {
    if (number < 0 || number >= kMaxLayers) return nullptr;
    while (number >= GetCount()) Append();
    return index_[static_cast<std::size_t>(number)];
}

CKivLayer* CKivCfLayer::GetAt(int number) const {
    if (number < 0 || number >= GetCount()) return nullptr;
    return index_[static_cast<std::size_t>(number)];
}

void CKivCfLayer::Set(int number, const CKivLayer& layer) {
    if (CKivLayer* target = GetAt(number)) *target = layer;
}

void CKivCfLayer::Remove(int number) {
    if (number < 0 || number >= GetCount()) return;
    delete table_.RemoveAt(table_[number]);
    index_.erase(index_.begin() + number);
}

void CKivCfLayer::RemoveAll() {
    while (table_.GetCount() > 0) delete table_.RemoveTail();
    index_.clear();
}

void CKivCfLayer::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << std::int32_t{WriteActive} << std::int32_t{WriteSizeFlag} << std::int32_t{WriteSize}
           << std::int32_t{WriteAuxFlag} << std::int32_t{WriteAux} << std::int32_t{WritePattern}
           << std::int32_t{GetCount()};
        for (const CKivLayer* layer : index_) ar << *layer;
        return;
    }
    std::int32_t count = 0;
    ar >> WriteActive >> WriteSizeFlag >> WriteSize >> WriteAuxFlag >> WriteAux >> WritePattern >>
        count;
    RemoveAll();
    // Layers beyond the table's limit are still read, so that the records after them are read
    // from their own bytes; a count the archive cannot hold ends at its end-of-file error.
    for (std::int32_t i = 0; i < count; ++i) {
        auto layer = std::make_unique<CKivLayer>();
        ar >> *layer;
        if (GetCount() < kMaxLayers) AppendOwned(layer.release());
    }
}

int CKivCfLayer::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    line >> WriteActive >> WriteSizeFlag >> WriteSize >> WriteAuxFlag >> WriteAux >> WritePattern;
    if (!file.GetString(line)) return 0;
    int count = 0;
    line >> count;
    RemoveAll();
    // Beyond the limit the count is damaged: the lines after the first kMaxLayers are left to
    // the file's reader, which skips lines it does not know.
    const int readable = std::min(count, kMaxLayers);
    for (int i = 0; i < readable; ++i) {
        if (!file.GetString(line)) return 0;
        AppendOwned(new CKivLayer(line));
    }
    return count <= kMaxLayers ? 1 : 0;
}

int CKivCfLayer::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(WriteActive), CKivStream(WriteSizeFlag),
                                      CKivStream(WriteSize), CKivStream(WriteAuxFlag),
                                      CKivStream(WriteAux), CKivStream(WritePattern)}))) {
        return 0;
    }
    if (!file.PutString(KivXdf4Line({CKivStream(GetCount())}))) return 0;
    for (const CKivLayer* layer : index_) {
        if (!file.PutString(KivXdf4Line({layer->ToText()}))) return 0;
    }
    return 1;
}

void CKivCfLayer::Load(const char* section) {
    WriteActive = ProfileGetInt(section, "WriteActive", 0);
    WriteSizeFlag = ProfileGetInt(section, "WriteSizeFlag", 1);
    WriteSize = ProfileGetInt(section, "WriteSize", 7);
    WriteAuxFlag = ProfileGetInt(section, "WriteAuxFlag", 1);
    WriteAux = ProfileGetInt(section, "WriteAux", 6);
    WritePattern = ProfileGetInt(section, "WritePattern", 0);
    const int count = ProfileGetInt(section, "Count", 0);
    // A count of 0 or below (a damaged profile) is no table at all: the defaults stand for it.
    if (count <= 0) {
        for (int k = 0; k < kDefaultLayers && GetCount() < kMaxLayers; ++k) {
            AppendOwned(DefaultLayer(k));
        }
        return;
    }
    // A count beyond the table's room is cut to it.
    for (int k = 0; k < count && GetCount() < kMaxLayers; ++k) {
        const CKivStream key = LayerKey(k);
        auto* layer = new CKivLayer(ProfileGetText(section, key, ""));
        if (layer->GetName().IsEmpty()) layer->SetName(key);
        AppendOwned(layer);
    }
}

void CKivCfLayer::Save(const char* section) const {
    ProfileDeleteSection(section);
    ProfileSetInt(section, "WriteActive", WriteActive);
    ProfileSetInt(section, "WriteSizeFlag", WriteSizeFlag);
    ProfileSetInt(section, "WriteSize", WriteSize);
    ProfileSetInt(section, "WriteAuxFlag", WriteAuxFlag);
    ProfileSetInt(section, "WriteAux", WriteAux);
    ProfileSetInt(section, "WritePattern", WritePattern);
    ProfileSetInt(section, "Count", GetCount());
    for (int k = 0; k < GetCount(); ++k) {
        ProfileSetText(section, LayerKey(k), index_[static_cast<std::size_t>(k)]->ToText());
    }
}
