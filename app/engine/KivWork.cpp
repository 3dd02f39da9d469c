/*
 * Tells a host how far long work has come, at a limited rate. Advance lets every 256th call
 * through to Look, which begins the work with the host on its first run and then shows the
 * percentage when enough time has passed and the number has changed. The destructor ends what was
 * begun, so the object's scope marks the work and the host must outlive it.
 */
#include "app/engine/KivWork.h"

#include <string>

KivWorkHost::~KivWorkHost() = default;

namespace {

// The file's name without its folders ('/' or '\', never the trail byte of a CP932 character).
CKivStream NameOnly(const CKivStream& path) {
    const std::string& text = path.Str();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A trail byte can be 0x5C, the code of '\', so it is skipped together with its lead byte.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i;
            continue;
        }
        if (c == '/' || c == '\\') start = i + 1;
    }
    return CKivStream(std::string_view(text).substr(start));
}

void Replace(std::string& text, std::string_view mark, const std::string& by) {
    if (const std::size_t at = text.find(mark); at != std::string::npos)
        text.replace(at, mark.size(), by);
}

}  // namespace

KivWork::KivWork(KivWorkHost* host, unsigned textId, const CKivStream& file,
                 Clock::time_point (*now)())
    : host_(host), now_(now) {
    if (host_ == nullptr) return;
    CKivStream text;
    text.LoadStringA(textId);
    std::string filled = text.Str();
    Replace(filled, "%1", NameOnly(file).Str());
    text_ = CKivStream(std::string_view(filled));
    next_ = now_() + kQuiet;
}

KivWork::~KivWork() {
    // Only Look sets begun_, and Advance reaches it only with a host, so host_ is not null here.
    if (begun_) host_->EndWork(shown_);
}

void KivWork::Look(std::uint64_t done, std::uint64_t total) {
    if (!begun_) {
        begun_ = true;
        host_->BeginWork();
    }
    if (total == 0) return;
    const Clock::time_point now = now_();
    if (now < next_) return;
    // Counted from now, not from the missed time, so a late look is not followed by a burst of
    // updates.
    next_ = now + kInterval;
    // done and total may come from a plug-in: their product in integers could wrap.
    const int percent = done >= total ? 100
                                      : static_cast<int>(static_cast<double>(done) * 100.0 /
                                                         static_cast<double>(total));
    if (shown_ && percent == percent_) return;
    percent_ = percent;
    shown_ = true;
    std::string filled = text_.Str();
    Replace(filled, "%2", std::to_string(percent));
    host_->ShowWork(CKivStream(std::string_view(filled)));
}
