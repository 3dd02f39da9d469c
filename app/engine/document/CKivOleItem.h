#pragma once

#include <cstdint>
#include <string>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

class CKivArchive;
class CKivDoc;
class CKivObOle;

// An embedded object of a drawing: a file (its bytes, its name and its type) that the document
// keeps in its compound file and an OLE element shows in its frame. The element holds only the
// item's id; the document finds the item by it. Ids are the document's serial numbers, never
// reused while the document is open, so an element can never reach another item than its own
// through an id that outlived its item.
class KIV_CORE_API CKivOleItem {
public:
    // The archive layout of an item's record: raise it when the record changes.
    static constexpr std::int32_t kSchema = 1;

    // An empty item held by document (a loaded record fills it).
    explicit CKivOleItem(CKivDoc* document);
    // An item holding a file: name CP932 (the file name the user embedded, no folder), type a
    // MIME type ("image/png"), data its bytes.
    CKivOleItem(CKivDoc* document, const CKivStream& name, std::string type, std::string data);
    CKivOleItem(const CKivOleItem&) = delete;
    CKivOleItem& operator=(const CKivOleItem&) = delete;
    virtual ~CKivOleItem();

    CKivDoc* GetDocument() const { return document_; }
    // 0 until the document gives the item an id (a new item, or a loaded one claimed by its
    // element); a loaded item carries the id it was saved with until then.
    std::uint32_t GetItemId() const { return id_; }
    // Takes a fresh id of the document; returns the item.
    CKivOleItem* UpdateItemId();
    // Forgets the id: nothing finds the item any more.
    void ClearItemId() { id_ = 0; }

    // The live element showing the item; null when there is none (its element deleted, undone
    // or never read).
    CKivObOle* GetElement() const;
    // A blank item has no live element and is not saved, unless it is kept.
    bool IsBlank() const { return GetElement() == nullptr; }
    // An item the drawing's file held that no frame of the drawing shows (files that were not
    // saved together): it is saved again as it came, so that nothing of the file is lost.
    bool IsKept() const { return kept_; }
    void Keep() { kept_ = true; }

    const CKivStream& GetName() const { return name_; }
    const std::string& GetType() const { return type_; }
    const std::string& GetData() const { return data_; }
    void SetData(std::string data);
    // Changes whenever the item's bytes do; unique among all items of the process, so a cache
    // of pictures keyed by it never shows an old picture for new bytes or for another item.
    std::uint64_t GetRevision() const { return revision_; }
    // Copies the embedded file of another item (of any document); the id stays.
    void CloneFrom(const CKivOleItem& source);

    // The item's record in the document's archive: the schema, the storage that holds the
    // item's bytes (storage: written when storing, read when loading), name, type, then the id.
    // Loading a record of another schema throws CKivArchiveException (BadFormat).
    virtual void Serialize(CKivArchive& ar, CKivStream& storage);

private:
    CKivDoc* document_;
    std::uint32_t id_ = 0;
    CKivStream name_;
    std::string type_;
    std::string data_;
    std::uint64_t revision_;
    bool kept_ = false;
};
