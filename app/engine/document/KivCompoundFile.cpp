#include "app/engine/document/KivCompoundFile.h"

#include <gsf/gsf.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "model/settings/KivByteStream.h"

namespace {

void InitGsf() {
    static const bool done = [] {
        gsf_init();
        return true;
    }();
    (void)done;
}

// Drops a GObject reference when it goes out of scope.
struct Unref {
    void operator()(gpointer object) const {
        if (object != nullptr) g_object_unref(object);
    }
};
template <class T>
using GsfPtr = std::unique_ptr<T, Unref>;

std::string Message(GError* error, const char* otherwise) {
    std::string text = error != nullptr && error->message != nullptr ? error->message : otherwise;
    if (error != nullptr) g_error_free(error);
    return text;
}

// The bytes of one stream of the file being read. It holds its own reference to the stream.
class GsfInputStream final : public KivByteStream {
public:
    explicit GsfInputStream(GsfInput* input) : input_(input) {}

    std::size_t Read(void* buffer, std::size_t count) override {
        const gsf_off_t left = gsf_input_remaining(input_.get());
        if (left <= 0 || count == 0) return 0;
        const std::size_t n = static_cast<std::size_t>(
            std::min<std::uint64_t>(count, static_cast<std::uint64_t>(left)));
        if (gsf_input_read(input_.get(), n, static_cast<guint8*>(buffer)) == nullptr) return 0;
        return n;
    }
    bool Write(const void*, std::size_t) override { return false; }
    std::optional<std::uint64_t> Left() const override {
        const gsf_off_t left = gsf_input_remaining(input_.get());
        return left > 0 ? static_cast<std::uint64_t>(left) : 0;
    }

private:
    GsfPtr<GsfInput> input_;
};

// The bytes of one stream of the file being built.
class GsfOutputStream final : public KivByteStream {
public:
    explicit GsfOutputStream(GsfOutput* output) : output_(output) {}

    std::size_t Read(void*, std::size_t) override { return 0; }
    bool Write(const void* data, std::size_t count) override {
        return count == 0 ||
               gsf_output_write(output_.get(), count, static_cast<const guint8*>(data)) != FALSE;
    }
    std::optional<std::uint64_t> Left() const override { return std::nullopt; }

    // False when the last bytes could not be written.
    bool Close() { return gsf_output_is_closed(output_.get()) || gsf_output_close(output_.get()); }

private:
    GsfPtr<GsfOutput> output_;
};

bool CloseOutput(GsfOutput* output) {
    return output == nullptr || gsf_output_is_closed(output) || gsf_output_close(output);
}

}  // namespace

struct KivCompoundWriter::Impl {
    GsfPtr<GsfOutput> sink;
    GsfPtr<GsfOutfile> root;
    std::string storageName;
    GsfPtr<GsfOutfile> storage;  // the storage streams go to now; null for the root
    std::unique_ptr<GsfOutputStream> stream;
    bool failed = false;
    std::string error;

    // Closes the stream being written; false when its last bytes were lost.
    bool CloseStream() {
        if (!stream) return true;
        const bool closed = stream->Close();
        stream.reset();
        if (!closed) Fail("a stream of the compound file could not be completed");
        return closed;
    }
    bool CloseStorage() {
        const bool closed = CloseOutput(GSF_OUTPUT(storage.get()));
        storage.reset();
        storageName.clear();
        if (!closed) Fail("a storage of the compound file could not be completed");
        return closed;
    }
    void Fail(std::string why) {
        failed = true;
        if (error.empty()) error = std::move(why);
    }
};

KivCompoundWriter::KivCompoundWriter() : impl_(std::make_unique<Impl>()) {
    InitGsf();
    impl_->sink.reset(gsf_output_memory_new());
    impl_->root.reset(gsf_outfile_msole_new(impl_->sink.get()));
}

KivCompoundWriter::~KivCompoundWriter() {
    // Children hold their parents: release them from the leaves up.
    impl_->stream.reset();
    impl_->storage.reset();
    impl_->root.reset();
}

KivByteStream* KivCompoundWriter::CreateStream(std::string_view storage, std::string_view name) {
    Impl& w = *impl_;
    if (!w.root) {
        w.Fail("the compound file is finished");
        return nullptr;
    }
    if (!w.CloseStream()) return nullptr;
    if (w.storage && storage != w.storageName && !w.CloseStorage()) return nullptr;
    if (!storage.empty() && !w.storage) {
        const std::string storageName(storage);
        w.storage.reset(
            GSF_OUTFILE(gsf_outfile_new_child(w.root.get(), storageName.c_str(), TRUE)));
        if (!w.storage) {
            w.Fail("no storage " + storageName);
            return nullptr;
        }
        w.storageName = storageName;
    }
    const std::string streamName(name);
    GsfOutput* output = gsf_outfile_new_child(w.storage ? w.storage.get() : w.root.get(),
                                              streamName.c_str(), FALSE);
    if (output == nullptr) {
        w.Fail("no stream " + streamName);
        return nullptr;
    }
    w.stream = std::make_unique<GsfOutputStream>(output);
    return w.stream.get();
}

std::optional<std::string> KivCompoundWriter::Finish() {
    Impl& w = *impl_;
    if (!w.root) {
        w.Fail("the compound file is finished");
        return std::nullopt;
    }
    w.CloseStream();
    w.CloseStorage();
    if (!CloseOutput(GSF_OUTPUT(w.root.get())))
        w.Fail("the compound file could not be completed");
    w.root.reset();
    if (w.failed) return std::nullopt;
    GsfOutput* sink = w.sink.get();
    const gsf_off_t size = gsf_output_size(sink);
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
    if (size <= 0 || bytes == nullptr) {
        w.Fail("the compound file is empty");
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

const std::string& KivCompoundWriter::Error() const { return impl_->error; }

struct KivCompoundReader::Impl {
    GsfPtr<GsfInput> file;
    GsfPtr<GsfInfile> root;
    std::string error;
};

KivCompoundReader::KivCompoundReader() : impl_(std::make_unique<Impl>()) { InitGsf(); }

KivCompoundReader::~KivCompoundReader() {
    impl_->root.reset();
    impl_->file.reset();
}

bool KivCompoundReader::Open(const std::string& path) {
    Impl& r = *impl_;
    r.root.reset();
    r.file.reset();
    r.error.clear();
    GError* error = nullptr;
    r.file.reset(gsf_input_stdio_new(path.c_str(), &error));
    if (!r.file) {
        r.error = Message(error, "the file cannot be read");
        return false;
    }
    r.root.reset(gsf_infile_msole_new(r.file.get(), &error));
    if (!r.root) {
        r.error = Message(error, "not a compound file");
        r.file.reset();
        return false;
    }
    return true;
}

std::unique_ptr<KivByteStream> KivCompoundReader::OpenStream(std::string_view storage,
                                                             std::string_view name) {
    Impl& r = *impl_;
    if (!r.root) return nullptr;
    GsfPtr<GsfInput> folder;
    GsfInfile* parent = r.root.get();
    if (!storage.empty()) {
        folder.reset(gsf_infile_child_by_name(parent, std::string(storage).c_str()));
        // A stream counts no children: only a storage can hold the stream.
        if (!folder || !GSF_IS_INFILE(folder.get()) ||
            gsf_infile_num_children(GSF_INFILE(folder.get())) < 0)
            return nullptr;
        parent = GSF_INFILE(folder.get());
    }
    GsfPtr<GsfInput> child(gsf_infile_child_by_name(parent, std::string(name).c_str()));
    if (!child) return nullptr;
    if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0)
        return nullptr;
    return std::make_unique<GsfInputStream>(child.release());
}

std::uint64_t KivCompoundReader::FileSize() const {
    if (!impl_->file) return 0;
    const gsf_off_t size = gsf_input_size(impl_->file.get());
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

const std::string& KivCompoundReader::Error() const { return impl_->error; }
