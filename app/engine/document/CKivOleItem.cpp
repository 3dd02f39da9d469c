/*
 * Keeps an embedded file's name, type and bytes together with two numbers: an id, through which
 * the document leads from the item to its element, and a revision, renewed whenever the contents
 * are replaced. Serialize handles the record only; the bytes travel separately through the storage
 * it names.
 */
#include "app/engine/document/CKivOleItem.h"

#include <atomic>
#include <utility>

#include "app/engine/document/CKivDoc.h"
#include "model/settings/CKivArchive.h"

namespace {

std::uint64_t NextRevision() {
    // Atomic, so items made on different threads still get different numbers; the first is 1.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

CKivOleItem::CKivOleItem(CKivDoc* document) : document_(document), revision_(NextRevision()) {}

CKivOleItem::CKivOleItem(CKivDoc* document, const CKivStream& name, std::string type,
                         std::string data)
    : document_(document),
      name_(name),
      type_(std::move(type)),
      data_(std::move(data)),
      revision_(NextRevision()) {}

void CKivOleItem::SetData(std::string data) {
    data_ = std::move(data);
    revision_ = NextRevision();
}

CKivOleItem::~CKivOleItem() = default;

CKivOleItem* CKivOleItem::UpdateItemId() {
    // Without a document the old id stays.
    if (document_ != nullptr) id_ = document_->NewItemId();
    return this;
}

CKivObOle* CKivOleItem::GetElement() const {
    return document_ != nullptr ? document_->FindOleElement(id_) : nullptr;
}

void CKivOleItem::CloneFrom(const CKivOleItem& source) {
    if (&source == this) return;
    name_ = source.name_;
    type_ = source.type_;
    data_ = source.data_;
    revision_ = NextRevision();
}

void CKivOleItem::Serialize(CKivArchive& ar, CKivStream& storage) {
    if (ar.IsStoring()) {
        ar << kSchema << storage << name_ << CKivStream(std::string_view(type_)) << id_;
        return;
    }
    std::int32_t schema = 0;
    ar >> schema;
    if (schema != kSchema)
        throw CKivArchiveException(CKivArchiveException::Cause::BadFormat);
    // Read into locals first, so a read that throws midway leaves the item's own fields as they
    // were; storage belongs to the caller and may already have changed.
    CKivStream name, type;
    std::uint32_t id = 0;
    ar >> storage >> name >> type >> id;
    name_ = name;
    type_ = type.Str();
    id_ = id;
    revision_ = NextRevision();
}
