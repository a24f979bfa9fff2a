#include "platform/LossyEncoding.h"

#include <string>

Bytes encodeStringAllowingLoss(std::string_view text, StringEncoding encoding) {
    const std::string clean = decodeUTF8Lossy(ByteView(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
    if (auto whole = encodeString(clean, encoding))
        return *whole;
    auto substitute = encodeString("?", encoding);
    if (!substitute)
        return {};
    // Slow path, only for text that holds a character the encoding lacks: one character at a time.
    Bytes out;
    for (size_t i = 0; i < clean.size();) {
        const auto lead = static_cast<uint8_t>(clean[i]);
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        auto one = encodeString(std::string_view(clean).substr(i, length), encoding);
        const Bytes &piece = one ? *one : *substitute;
        out.insert(out.end(), piece.begin(), piece.end());
        i += length;
    }
    return out;
}
