// The "Contents" stream: the document page with the library lists, the library item records, the linkage record,
// and the properties, swatches, folders, fonts and publish settings that close it.
#include "fla/FLA.h"
#include "fla/GraphicSymbol.h"

#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/DefineButton.h"
#include "model/sound/DefineSound.h"
#include "model/sound/LibrarySound.h"
#include "model/sound/SoundStreamHead.h"
#include "model/text/DefineFont.h"

#include <chrono>
#include <cmath>
#include <string>

namespace {

// Writes the records of the "Contents" stream as fixed byte runs with a few computed fields,
// varied by _version. appendCDocumentPage writes the page and runs through the library, calling
// appendCSymbol, appendCMediaBits and appendCMediaSound for the items; these share
// appendCountedLinkage, which goes through append42. IMAGE, SOUND and SCOUNT carry counts from
// record to record, so the order of the calls changes the bytes. appendCColorDef builds its class
// number from those counts and therefore has to run after the page. Fields carry no labels, so a
// reader finds them only by their order and length.
constexpr std::string_view kPushButton = "FPushButtonSymbol";
constexpr std::string_view kUIComponent = "FUIComponentSymbol";
constexpr std::string_view kComponentLibrary =
    "..:..:..:..:Library:Application Support:Zezaz:Zezaz MX:Configuration:Components:Zezaz UI Components.fla";

enum class Component { None, PushButton, Base };

// Recognises the two components by their exact linkage identifier. A null item, an item that is no
// symbol and a symbol without identifier all give None.
Component componentOf(const SWFTag *item) {
    const auto *symbol = dynamic_cast<const SWFSymbol *>(item);
    if (!symbol || !symbol->identifier())
        return Component::None;
    if (*symbol->identifier() == kPushButton)
        return Component::PushButton;
    if (*symbol->identifier() == kUIComponent)
        return Component::Base;
    return Component::None;
}

// Null and items that are not symbols get 0.
int idOf(const SWFTag *item) {
    const auto *symbol = dynamic_cast<const SWFSymbol *>(item);
    return symbol ? symbol->ID() : 0;
}

// Cuts off instead of rounding, so 0.5 gives 127. Values outside 0 to 1 end at 0 or 255 and do not
// wrap.
uint8_t colorByte(float component) {
    return static_cast<uint8_t>(std::clamp(std::trunc(component * 255.0f), 0.0f, 255.0f));
}

// The codes are multiples of 4, which leaves the two lowest bits free for what appendCMediaSound
// adds. Any other rate gets 0.
uint8_t rateCode(int rate) {
    switch (rate) {
    case 44100:
        return 12;
    case 22050:
        return 8;
    case 11025:
        return 4;
    default:
        return 0;
    }
}

} // namespace

// Takes the seconds from _clock if one is set, otherwise from the system clock. Going through
// uint32_t keeps the low 32 bits, so seconds from 2^31 on are stored as the same bits of a
// negative int. Records read the time separately, so two of them can differ unless _clock returns
// a fixed value.
int FLA::now() const {
    const int64_t seconds =
        _clock ? _clock()
               : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                     .count();
    return static_cast<int>(static_cast<uint32_t>(seconds));
}

// Forms the same name that appendDirectory gives the stream, such as "Symbol 3", so the index has
// to follow the same numbering. Version 6 stores it as ASCII, later versions as UTF-16.
void FLA::appendStreamName(std::string_view prefix, int index, Bytes &data) const {
    const std::string name = std::string(prefix) + " " + std::to_string(index);
    if (_version == 6)
        appendString(name, StringEncoding::ASCII, data);
    else
        appendString(name, StringEncoding::UTF16, false, data);
}

// Writes the page head, the symbols, the media and then the document settings. The pieces bound to
// a version sit between common ones, so a field added for one version must not move those of
// another.
void FLA::appendCDocumentPage(Bytes &data) {
    const int T = now();
    data.push_back(_version == 6 ? 0x29 : _version == 7 ? 0x38 : 0x3F);
    appendZeros(_version == 6 ? 14 : _version == 7 ? 18 : 22, data);
    // A class is introduced by 0xFFFF, 1 and the length of its name, here 13 for "CDocumentPage".
    // A changed name needs a changed length.
    appendBytes({0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00}, data);
    const std::string_view className = "CDocumentPage";
    data.insert(data.end(), className.begin(), className.end());
    data.push_back(_version == 6 ? 0x11 : _version == 7 ? 0x16 : 0x17);
    if (_version == 6)
        appendString("Page 1", StringEncoding::ASCII, data);
    else
        appendString("Page 1", StringEncoding::UTF16, false, data);
    appendString("Scene 1", StringEncoding::ASCII, data);
    appendZeros(5, data);
    appendEmptyString(data);
    appendBytes({0x01, 0x00}, data);
    const uint8_t D = _version == 6 ? 5 : 6;
    appendBytes({0x00, 0x00, D, 0x00, 0x00, 0x00, 0x01, 0x00}, data);
    appendZeros(10, data);
    appendI32(1, data);
    appendI32(0, data);
    // With a null item the linkage record has neither identifier nor URL.
    append42(nullptr, _version == 6 ? 1 : 30, 0, std::nullopt, data);
    appendI32(T, data);
    appendEmptyString(data);
    appendEmptyString(data);
    appendBytes({0x02, 0x00, 0x00, 0x00, 0x00}, data);
    append42(nullptr, 1, 1, std::nullopt, data);
    const uint8_t P = _version == 6 ? 2 : 0;
    appendBytes({0x00, P, 0x00, 0x00}, data);
    appendEmptyString(data);
    appendZeros(4, data);
    appendBytes({static_cast<uint8_t>(_version == 6 ? 0 : 1), 0x00, P, 0x00, 0x00, 0x00, 0x00, 0x00}, data);
    const uint8_t R = _version == 6 ? 0 : 3;
    appendEmptyString(data);
    data.push_back(R);
    appendEmptyString(data);
    appendZeros(8, data);
    data.push_back(R);
    appendEmptyString(data);
    appendZeros(6, data);
    if (_version >= 7) {
        appendZeros(2, data);
        data.push_back(3);
        appendEmptyString(data);
        appendZeros(8, data);
        appendEmptyString(data);
        data.push_back(2);
        appendBytes({0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, data);
        appendEmptyString(data);
        appendZeros(8, data);
    }
    if (_version == 8)
        appendZeros(4, data);
    if (_version >= 7) {
        appendEmptyString(data);
        appendEmptyString(data);
        appendI32(SPRITECOUNT, data);
        appendEmptyString(data);
        appendZeros(2, data);
    }
    if (_version == 8) {
        appendZeros(4, data);
        for (int i = 0; i < 4; i++)
            appendI32(32768, data);
    }
    appendBytes({0x02, 0x00, 0x01, 0x00, 0x02, 0x00}, data);

    const int S = static_cast<int>(_symLib.size());
    // Symbols are written from the last to the first, the order in which the directory lists them,
    // but each keeps its own number.
    for (int n = S; n >= 1; n--) {
        // Later records name a class by 0x8000 plus its number. The numbers used below fit one
        // running count over classes and records: the page class is 1, the page 2, and the
        // symbols, which reuse class 1, take 3 to S + 2.
        appendI16(0x8001, data);
        appendCSymbol(_symLib[static_cast<size_t>(n - 1)].get(), n, data);
    }
    // A zero where the next record's class would stand ends the list. The number after it is the
    // first that no symbol uses.
    appendI16(0, data);
    appendI16(S + 1, data);

    const int M = static_cast<int>(_medLib.size());
    // Remembers the kind of the last medium, since a class name is written out for the first of a
    // run and referred to by number afterwards. The numbers hold if all bitmaps come in one run,
    // before the sounds.
    enum { None, Bitmap, Sound } previous = None;
    for (int n = 1; n <= M; n++) {
        const SWFTag *item = _medLib[static_cast<size_t>(n - 1)].get();
        if (const auto *image = dynamic_cast<const SWFImage *>(item)) {
            if (previous != Bitmap) {
                appendBytes({0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}, data);
                const std::string_view name = "CMediaBits";
                data.insert(data.end(), name.begin(), name.end());
            } else {
                // After S symbols the next free number is S + 3, so with two symbols the bitmap
                // class is 5 and the reference 0x8005.
                appendI16(0x8000 + S + 3, data);
            }
            previous = Bitmap;
            appendCMediaBits(image, n, data);
        } else {
            if (previous != Sound) {
                appendBytes({0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00}, data);
                const std::string_view name = "CMediaSound";
                data.insert(data.end(), name.begin(), name.end());
            } else {
                // The bitmap class and the bitmaps come before the sound class. With two symbols
                // and three bitmaps they take 5 to 8, and sounds refer to 0x8009. Without bitmaps
                // the sound class moves up to S + 3. IMAGE is complete by then, as
                // appendCMediaBits has counted each bitmap.
                appendI16(IMAGE == 0 ? 0x8000 + S + 3 : 0x8000 + S + 4 + IMAGE, data);
            }
            previous = Sound;
            appendCMediaSound(item, n, data);
        }
    }
    appendI16(0, data);
    appendI16(M + 1, data);

    appendBytes({0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, data);
    const int width = _movie ? _movie->width() : 0;
    const int height = _movie ? _movie->height() : 0;
    // The size is stored in twentieths of a pixel: a width of 550 becomes 11000. The product is
    // taken unsigned, so a huge width wraps and does not overflow a signed int.
    appendI32(static_cast<int>(static_cast<uint32_t>(width) * 20u), data);
    appendI32(0, data);
    appendI32(static_cast<int>(static_cast<uint32_t>(height) * 20u), data);
    appendI16(0, data);
    appendI16(360, data);
    appendBytes({0x03, 0x00, 0x00}, data);
    appendI16(397, data);
    appendI16(360, data);
    for (int i = 0; i < 3; i++) {
        appendI16(0, data);
        appendI16(360, data);
    }
    appendI16(0, data);
    appendBytes({0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}, data);
    appendZeros(4, data);
    const std::optional<Color> background = _movie ? _movie->backgroundColor() : std::nullopt;
    // Without a movie or a background colour the document gets opaque black.
    if (background)
        appendBytes({colorByte(background->red), colorByte(background->green), colorByte(background->blue), 0xFF},
                    data);
    else
        appendBytes({0x00, 0x00, 0x00, 0xFF}, data);
}

// Writes a linkage record for an item, or an empty one for null. The identifier and the URL of a
// symbol decide its state bytes, and the two known components take a branch of their own with
// fixed source data.
void FLA::append42(const SWFTag *item, int x, int y, std::optional<std::string_view> s1, Bytes &data) {
    std::optional<std::string> id, url;
    if (const auto *symbol = dynamic_cast<const SWFSymbol *>(item)) {
        id = symbol->identifier();
        url = symbol->url();
    }
    appendI32(x, data);
    appendI32(y, data);
    data.push_back(_version == 6 ? 3 : _version == 7 ? 5 : 7);
    // 2 stands for an identifier with a URL, 1 for an identifier alone and 0 for neither. A URL
    // without identifier also counts as 0, though its text is still written.
    appendBytes({static_cast<uint8_t>(id && url ? 2 : id ? 1 : 0), 0x00, 0x00, 0x00}, data);
    appendString(id, StringEncoding::ASCII, data);
    appendString(url, StringEncoding::ASCII, data);
    if (_version >= 7)
        appendEmptyString(data);
    data.push_back(id && !url ? 5 : 0);
    appendBytes({static_cast<uint8_t>(_version == 6 ? 1 : 2), 0x00, 0x00, 0x00}, data);

    const bool pushButton = id && *id == kPushButton;
    // A component names the library file and the path of its symbol there, then returns. The
    // fields after this block, s1 and the version 7 and 8 additions among them, belong to other
    // items only.
    if (pushButton || (id && *id == kUIComponent)) {
        appendString(kComponentLibrary, StringEncoding::ASCII, data);
        appendString(pushButton
                         ? "Zezaz UI Components/ PushButton"
                         : "Zezaz UI Components/Core Assets - Developer Only/FUIComponent Class Tree/FUIComponent",
                     StringEncoding::ASCII, data);
        appendI32(now(), data);
        appendI32(0, data);
        appendI32(1, data);
        appendI32(pushButton ? 1003778778 : 1010543259, data);
        appendI32(pushButton ? 644 : 596, data);
        return;
    }
    appendEmptyString(data);
    appendString(s1.value_or(std::string_view()), StringEncoding::ASCII, data);
    appendI32(_version == 6 ? -2082848400 : 0, data);
    appendI32(0, data);
    appendBytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, data);
    appendI32(-1, data);
    if (_version == 8) {
        data.push_back(0);
        appendEmptyString(data);
    }
    // The closing byte depends on x: the callers that pass 1 get 5 or 6 by version, other numbers
    // get 0.
    if (_version >= 7)
        data.push_back(x == 1 ? (_version == 7 ? 5 : 6) : 0);
}

// Writes one symbol record. The stream name uses the position in the library, the visible name the
// symbol's ID, so the symbol at position 2 with ID 17 is stored in "Symbol 2" and shown as "Symbol
// 17". Components show their own name instead.
void FLA::appendCSymbol(const SWFTag *symbol, int index, Bytes &data) {
    const int T = now();
    const Component component = componentOf(symbol);
    const std::string stream = "Symbol " + std::to_string(index);
    data.push_back(_version == 6 ? 0x11 : _version == 7 ? 0x16 : 0x17);
    appendStreamName("Symbol", index, data);
    appendString(component == Component::PushButton ? std::string("PushButton")
                 : component == Component::Base     ? std::string("FUIComponent")
                                                    : "Symbol " + std::to_string(idOf(symbol)),
                 StringEncoding::ASCII, data);
    appendI16(index, data);
    // 0 is a graphic, 1 a button, and 2 is used for anything else.
    const uint8_t kind = dynamic_cast<const GraphicSymbol *>(symbol)  ? 0
                         : dynamic_cast<const DefineButton *>(symbol) ? 1
                                                                      : 2;
    appendBytes({0x00, 0x00, kind}, data);
    appendEmptyString(data);
    appendI32(1, data);
    appendI32(_version == 6 ? 5 : 6, data);
    appendI32(1, data);
    if (component != Component::None) {
        appendI32(now(), data);
        appendI32(69, data);
    } else {
        appendZeros(8, data);
    }
    appendI32(1, data);
    // Writes T as its first field, and T follows once more after the linkage record, so both
    // places hold the same time.
    appendCountedLinkage(symbol, T, stream, data);
    appendI32(T, data);
    if (component == Component::PushButton) {
        appendEmptyString(data);
        appendString("UI Components/FPushButton", StringEncoding::ASCII, data);
    } else {
        appendEmptyString(data);
        appendEmptyString(data);
    }
    data.push_back(2);
    // The number of parameters that follow. It has to agree with the calls of parameter below: two
    // for the push button, one for the base component and none for other symbols.
    appendI32(component == Component::PushButton ? 2 : component == Component::Base ? 1 : 0, data);
    // The component's parameters, each with the fixed identifier of the component set.
    auto parameter = [&](std::optional<std::string_view> name, std::optional<std::string_view> value,
                         std::optional<std::string_view> variable, std::initializer_list<uint8_t> uuid) {
        data.push_back(1);
        appendString(name, StringEncoding::ASCII, data);
        appendBytes({0x01, 0x01, 0x00, 0x01}, data);
        appendZeros(11, data);
        appendString(value, StringEncoding::ASCII, data);
        appendString(variable, StringEncoding::ASCII, data);
        data.push_back(0);
        appendBytes(uuid, data);
    };
    if (component == Component::PushButton) {
        parameter("Label", "Push Button", "label",
                  {0x3E, 0x09, 0x4A, 0xEE, 0xE6, 0x77, 0xD3, 0x4B, 0x9C, 0x33, 0xE0, 0x6E, 0x4E, 0x45, 0xBA, 0x2E});
        parameter("Click Handler", std::nullopt, "clickHandler",
                  {0xB8, 0x3B, 0xB0, 0x88, 0x97, 0xF2, 0xCF, 0x46, 0xB4, 0x81, 0xDB, 0x34, 0x7F, 0x15, 0x55, 0xDC});
    } else if (component == Component::Base) {
        parameter(std::nullopt, std::nullopt, std::nullopt,
                  {0x00, 0x3B, 0x8E, 0x54, 0xAB, 0x6D, 0x83, 0x41, 0xA4, 0x30, 0x24, 0x45, 0xBA, 0x14, 0xAB, 0xEA});
    }
    append42(nullptr, 1, 1, std::nullopt, data);
    appendBytes({0x00, static_cast<uint8_t>(_version == 6 ? 2 : 0), 0x00, 0x00}, data);
    appendEmptyString(data);
    appendZeros(4, data);
    if (_version == 6)
        appendBytes({0x00, 0x00, 0x02}, data);
    else
        appendBytes({0x01, 0x00, 0x00}, data);

    // The push button ends with its preview movie, preceded by the file name and the length in
    // bytes. It returns here, so the tail below, with its version differences, is for the other
    // symbols.
    if (component == Component::PushButton) {
        const Bytes &movie = buttonLiveMovie();
        appendString("button_live.swf", StringEncoding::ASCII, data);
        appendI32(static_cast<int>(movie.size()), data);
        data.insert(data.end(), movie.begin(), movie.end());
        appendI32(0, data);
        appendI32(1, data);
        appendI32(1, data);
        appendString("Push Button", StringEncoding::ASCII, data);
        appendI32(1, data);
        return;
    }
    const uint8_t C = _version == 6 ? 0 : 3;
    data.push_back(0);
    appendZeros(4, data);
    appendEmptyString(data);
    data.push_back(C);
    appendEmptyString(data);
    appendZeros(8, data);
    data.push_back(C);
    appendEmptyString(data);
    appendZeros(4, data);
    // The tail grows with the version: version 6 stops here, version 7 after the next block, and
    // version 8 goes to the end. It also has four extra zero bytes in the middle of the part it
    // shares with 7.
    if (_version == 6)
        return;
    appendZeros(4, data);
    data.push_back(3);
    appendEmptyString(data);
    appendZeros(8, data);
    appendEmptyString(data);
    data.push_back(2);
    appendZeros(4, data);
    appendI32(1, data);
    appendEmptyString(data);
    appendZeros(8, data);
    if (_version == 8)
        appendZeros(4, data);
    appendEmptyString(data);
    appendEmptyString(data);
    appendZeros(4, data);
    appendEmptyString(data);
    if (_version == 7)
        return;
    appendZeros(4, data);
    for (int i = 0; i < 4; i++)
        appendBytes({0x00, 0x00, 0x00, 0x80}, data);
}

// The record's time, then its linkage record with the next count.
void FLA::appendCountedLinkage(const SWFTag *item, int T, std::optional<std::string_view> s1, Bytes &data) {
    appendI32(T, data);
    append42(item, SCOUNT, 0, s1, data);
    SCOUNT += 65;
}

// The fields both media records begin with, up to their format fields.
void FLA::appendMediaHead(const SWFTag *item, int index, const std::string &name, Bytes &data) {
    const int T = now();
    const uint8_t kind = _version == 6 ? 5 : 6;
    data.push_back(kind);
    appendStreamName("Media", index, data);
    appendString(name, StringEncoding::ASCII, data);
    appendI16(index, data);
    appendEmptyString(data);
    appendI32(T, data);
    appendBytes({kind, 0x00, 0x00, 0x00}, data);
    appendI32(1, data);
    appendZeros(8, data);
    appendI32(1, data);
    appendCountedLinkage(item, T, std::nullopt, data);
    appendZeros(4, data);
}

// Counts the bitmap first, because the class numbers of sounds and colours depend on IMAGE. A null
// image is accepted: it is named by its index and written as not JPEG.
void FLA::appendCMediaBits(const SWFImage *image, int index, Bytes &data) {
    IMAGE++;
    appendMediaHead(image, index, "Bitmap " + std::to_string(image ? image->ID() : index), data);
    const bool jpeg = image && isStoredAsJPEG(*image);
    // The second byte is 0 for JPEG data and 1 otherwise. The length that follows is given for
    // JPEG only and is 0 for other images.
    appendBytes({0x03, static_cast<uint8_t>(jpeg ? 0 : 1), 0x32, static_cast<uint8_t>(_version == 6 ? 1 : 0)}, data);
    appendI32(jpeg ? static_cast<int>(jpegData(*image).size()) : 0, data);
}

// Counts the sound in SOUND for appendCColorDef. An item that is not a DefineSound is named
// "Stream Sound", without a number. If no sound data is found, rate, channels and sample count are
// all 0.
void FLA::appendCMediaSound(const SWFTag *item, int index, Bytes &data) {
    SOUND++;
    const auto *event = dynamic_cast<const DefineSound *>(item);
    appendMediaHead(item, index, event ? "Sound " + std::to_string(event->ID()) : std::string("Stream Sound"), data);

    const ZezazSound *sound = item ? soundOf(*item) : nullptr;
    const uint8_t F = _version == 6 ? 8 : _version == 7 ? 9 : 10;
    const uint8_t R = sound ? rateCode(sound->soundRate()) : 0;
    const uint8_t S = sound && sound->soundType() == 1 ? 1 : 0;
    const int samples = sound ? static_cast<int>(sound->soundSampleCount()) : 0;
    // Format 2 also stores the length of its data. The other branch writes -1, 0 and zeros in its
    // place, and both are 18 bytes long, so the fields after them line up.
    if (sound && sound->soundFormat() == 2) {
        // The sum packs the properties into one byte: 44100 Hz in stereo gives 12 + 0x22 + 1 =
        // 0x2F. In the other branch 22050 Hz in mono gives 8 + 2 + 0 = 10.
        appendBytes({F, static_cast<uint8_t>(R + 0x22 + S), 0x00}, data);
        appendI32(samples, data);
        appendBytes({0x01, 0x00, 0x07, 0x00}, data);
        appendI32(static_cast<int>(sound->soundData().size()), data);
        appendBytes({0x01, S, 0x00}, data);
    } else {
        appendBytes({F, static_cast<uint8_t>(R + 2 + S), 0x00}, data);
        appendI32(samples, data);
        appendI32(-1, data);
        appendI32(0, data);
        appendZeros(3, data);
    }
    appendI32(0, data);
    if (_version >= 7)
        appendEmptyString(data);
    if (_version == 8)
        appendZeros(4, data);
}

// Writes the frame rate, 0 without a movie, and then the property lists, each headed by the number
// of its name and value pairs.
void FLA::appendProperties(Bytes &data) {
    appendBytes({0xC0, 0xC0, 0xC0, 0xFF}, data);
    appendFloat32(_movie ? _movie->frameRate() : 0.0f, data);
    appendBytes({0x00, 0x00, 0x03, 0xB4, 0x00, 0x00, 0x00}, data);
    if (_version >= 7) {
        // Two pairs follow, which are the four strings below. Adding a property means raising this
        // number.
        appendI16(2, data);
        for (std::string_view text : {"legacyLineSpacing", "0", "PropSheet::ActiveTab", "1075"})
            appendString(text, StringEncoding::ASCII, data);
        appendI32(1, data);
    }
    appendI16(1, data);
    appendString("Vector::Version", StringEncoding::ASCII, data);
    const int movieVersion = _movie ? _movie->version() : _version;
    // The lower of the two versions is written: a version 5 movie in a version 8 document gives
    // "5", a version 9 movie gives "8".
    appendString(std::to_string(std::min(movieVersion, _version)), StringEncoding::ASCII, data);
    appendI32(-1, data);
}

// Writes the default swatches. IMAGE and SOUND must have their final values, so the media records
// have to be written first.
void FLA::appendCColorDef(Bytes &data) {
    const uint8_t K = _version == 8 ? 4 : 3;
    const int S = static_cast<int>(_symLib.size());
    const int M = static_cast<int>(_medLib.size());
    // Continues the running count of the page: the page class and the page, S symbols, M media,
    // one class for each kind of medium present, and then the colour class. Two symbols, three
    // bitmaps and one sound give 2 + 4 + 3 + 1 + 1 = 11, so C is 0x800B.
    const int C = 0x8000 + S + M + 3 + (IMAGE > 0) + (SOUND > 0) + (VIDEO > 0);
    appendEmptyString(data);
    appendEmptyString(data);
    appendBytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, data);
    // Two colours follow, black and white. The first writes out the class name with its length of
    // 9, and the second refers to it by C, as does the single one in the next list.
    appendI16(2, data);
    appendBytes({0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00}, data);
    const std::string_view name = "CColorDef";
    data.insert(data.end(), name.begin(), name.end());
    appendBytes({K, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, data);
    appendZeros(5, data);
    appendI16(C, data);
    appendBytes({K, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}, data);
    appendBytes({0x00, 0x00, 0x00, 0xF0, 0x00, 0x00}, data);
    appendI16(1, data);
    appendI16(C, data);
    appendBytes({K, 0x00, 0x00, 0x00, 0xFF, 0x10}, data);
    appendBytes({0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, data);
    appendBytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, data);
    appendZeros(9, data);
    appendI16(2, data);
    if (_version == 8)
        appendZeros(8, data);
    appendBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00}, data);
    appendZeros(6, data);
}

// Of the folders only their number goes into the record; the other values are fixed.
void FLA::appendLibraryFolders(const std::vector<std::shared_ptr<SWFTag>> &folders, Bytes &data) {
    for (int value : {3, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1})
        appendI32(value, data);
    if (_version >= 7)
        appendZeros(2, data);
    appendI32(static_cast<int>(folders.size()), data);
    appendBytes({0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, data);
}

// Writes the number of fonts and then the fonts from the last to the first, each with its own
// linkage record and count.
void FLA::appendLibraryFonts(const std::vector<std::shared_ptr<SWFTag>> &fonts, Bytes &data) {
    appendI32(static_cast<int>(fonts.size()), data);
    // The test comes before the decrement, so the unsigned index ends at 0 without wrapping, and
    // an empty list skips the loop.
    for (size_t i = fonts.size(); i-- > 0;) {
        const SWFTag *item = fonts[i].get();
        const int n = static_cast<int>(i) + 1;
        const int T = now();
        data.push_back(_version == 6 ? 1 : 2);
        appendString("Font " + std::to_string(n), StringEncoding::ASCII, data);
        appendI16(idOf(item), data);
        appendI32(now(), data);
        data.push_back(_version == 6 ? 7 : _version == 7 ? 10 : 12);
        appendI16(480, data);
        const auto *font = dynamic_cast<const DefineFont *>(item);
        // An item that is not a DefineFont gets a made-up name such as "Imported Font 2". A
        // DefineFont without a name stays without one.
        const std::optional<std::string> name = font ? font->fontName() : "Imported Font " + std::to_string(n);
        // Version 6 stores font names in a legacy encoding: Shift JIS for language code 2, Mac
        // Roman for other codes and for imported fonts. Later versions use UTF-16, where the
        // language does not matter.
        if (_version == 6)
            appendString(name, font && font->languageCode() == 2 ? StringEncoding::ShiftJIS : StringEncoding::MacRoman,
                         data);
        else
            appendString(name, StringEncoding::UTF16, false, data);
        appendBytes({0x00, 0x00, 0x00, 0xFF}, data);
        appendZeros(4, data);
        if (_version == 6)
            appendZeros(4, data);
        else
            appendBytes({0x00, 0x01, 0xFF, 0x00}, data);
        appendI32(40, data);
        appendZeros(11, data);
        if (_version >= 7)
            data.push_back(0);
        if (_version == 8)
            appendZeros(11, data);
        appendI32(_version == 6 ? 5 : 6, data);
        appendI32(1, data);
        appendZeros(8, data);
        appendI32(1, data);
        appendCountedLinkage(item, T, std::nullopt, data);
    }
}

// Writes the closing settings. Each version continues where the one before stops: 6 returns after
// the first part, 7 after the second, and 8 adds the mobile settings.
void FLA::appendPublishQTProperties(Bytes &data) {
    // An absent string still writes its UTF-16 field, which keeps the following bytes in their
    // places.
    auto empty = [&] { appendString(std::nullopt, StringEncoding::UTF16, data); };
    empty();
    appendBytes({0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x68, 0x01}, data);
    empty();
    empty();
    appendZeros(20, data);
    if (_version == 6)
        return;
    appendI32(1, data);
    appendZeros(8, data);
    appendI32(0x12, data);
    appendBytes({0x01, 0x00, 0x01, 0x00}, data);
    appendZeros(6, data);
    appendI32(1, data);
    appendI32(-1, data);
    empty();
    appendI32(1, data);
    empty();
    appendZeros(8, data);
    if (_version == 7)
        return;
    empty();
    // The text declares UTF-16 in its first line, so the encoding passed to appendString has to
    // agree with it. It lists no test devices.
    appendString("<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\" ?>\n"
                 "<mobileSettings>\n"
                 "\n"
                 "  <contentType id=\"standalonePlayer\" name=\"Standalone Player\"/>\n"
                 "\n"
                 "  <testDevices/>\n"
                 "\n"
                 "</mobileSettings>\n",
                 StringEncoding::UTF16, data);
    appendZeros(8, data);
    data.insert(data.end(), 8, 0xFF);
}
