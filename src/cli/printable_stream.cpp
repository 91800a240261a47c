#include "cli/printable_stream.h"

#include "core/utf8.h"

namespace cli {

PrintableBuffer::int_type PrintableBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
}

std::streamsize PrintableBuffer::xsputn(const char* s, std::streamsize n) {
    pending_.append(s, static_cast<std::size_t>(n));
    // Up to the last line end now; the rest waits for its line's end or a flush.
    const auto end = pending_.rfind('\n');
    if (end != std::string::npos) {
        to_ << core::printableText(std::string_view(pending_).substr(0, end + 1));
        pending_.erase(0, end + 1);
    }
    return n;
}

int PrintableBuffer::sync() {
    if (!pending_.empty()) {
        to_ << core::printableText(pending_);
        pending_.clear();
    }
    to_.flush();
    return to_ ? 0 : -1;
}

} // namespace cli
