#pragma once

#include "fla/DataRecord.h"
#include "fla/FLAPreferences.h"
#include "model/Warnings.h"
#include "platform/AffineTransform.h"
#include "platform/Bytes.h"
#include "platform/StringEncoding.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// What the choice of a text encoding needs of a movie font.
struct FontEncodingFields {
    bool fontFlagsANSI = false;
    int languageCode = 0;
};

// The FLA authoring-document writer, one object per export. Record writers append to the buffer given as
// their last argument and read the document version (6, 7 or 8) from the writer.
//
// Archive strings take the text encodings of the document records: ASCII (identifier 1), ShiftJIS (8),
// UTF16 (10) and MacRoman (30).
class FLA {
public:
    // Takes the preferences' snapshot: the export starts here.
    explicit FLA(int version);

    [[nodiscard]] int version() const { return _version; }
    [[nodiscard]] const FLAPreferences &preferences() const { return _preferences; }
    // What this export leaves out or changes, for the save to show.
    [[nodiscard]] Warnings &warnings() { return _warnings; }

    // Little-endian integers, the 16.16 value and single floats.
    static void appendI16(int value, Bytes &data);
    static void appendI32(int value, Bytes &data);
    // Overwrites the 4 bytes at location; nothing when location is negative.
    static void replaceI32(int value, int location, Bytes &data);
    // x as 16.16: trunc(x * 65536) as one signed 32-bit value, fraction word first.
    static void appendFloat32(float x, Bytes &data);
    static void appendLittleEndian32(float x, Bytes &data);
    static void appendFixed32(float x, Bytes &data);
    // The 24-byte matrix record: a, b, c, d as 16.16, then the translation in whole twips.
    static void appendMatrix(const AffineTransform &transform, Bytes &data);

    // The long-form archive string; no string writes an empty one.
    void appendString(std::optional<std::string_view> string, StringEncoding encoding, Bytes &data) const;
    // The short form: a one-byte length, without the marker of versions 7 and 8.
    void appendString2(std::optional<std::string_view> string, StringEncoding encoding, Bytes &data) const;
    // The short form, with the marker in versions 7 and 8 when header is set.
    void appendString(std::optional<std::string_view> string, StringEncoding encoding, bool header, Bytes &data) const;
    // The bytes of text set in a movie font, in the encoding that the font asks for.
    static Bytes dataWithString(std::optional<std::string_view> string, const std::optional<FontEncodingFields> &font,
                                int zezazDocumentVersion);

    // Compound-file container: header and sector 0, directory, stream filing and the final layout.
    static void appendHeader(Bytes &data);
    static void appendHeader2(Bytes &data);
    // 128 I32: first, first + 1, ..., first + 127.
    static void append512(int first, Bytes &data);
    static uint32_t align(uint32_t x, uint32_t n) { return (x + n - 1) / n * n; }
    // Pads with the version's pad byte to a multiple of n.
    void alignData(Bytes &data, uint32_t n) const;
    // One 128-byte directory entry: a stream (type 2), the root (type 5), or with no name an empty entry.
    static void appendLibraryHeader(std::optional<std::string_view> name, int type, Bytes &data);
    // The 64-byte name field.
    static void append2ByteHeader(std::string_view name, Bytes &data);
    // The stub sector, the directory entries of "Contents", "Page 1", the symbol and media streams and
    // their search tree; start sectors and sizes are left to finish.
    void appendDirectory(int symbolCount, int mediaCount, Bytes &data) const;
    // Writes the I32 start at location - 4 and the I32 size at location; nothing when location < 4.
    static void setOffset(int start, int size, int location, Bytes &data);

    // Files a produced library stream; the i-th media stream filed is "Media M - i", the i-th symbol
    // stream "Symbol i + 1".
    void fileMediaStream(Bytes stream) { fileStream(std::move(stream), _mediaRecords); }
    void fileSymbolStream(Bytes stream) { fileStream(std::move(stream), _symbolRecords); }

    Bytes &header() { return _header; }
    Bytes &pageData() { return _pageData; }
    Bytes &propData() { return _propData; }

    // Lays the streams out in sectors and answers the file's bytes. Runs once: it takes the streams over.
    Bytes finish();

private:
    [[nodiscard]] uint8_t padByte() const { return _version == 6 ? 0x00 : 0x50; }
    void appendEncodedString(std::optional<std::string_view> string, StringEncoding encoding, bool longForm,
                             bool marker, Bytes &data) const;
    void fileStream(Bytes stream, std::vector<DataRecord> &records);

    void addDataRecord(DataRecord record);
    void insertDataRecord(DataRecord record);
    void layOut(size_t from);
    [[nodiscard]] int offset_A(int k) const;
    [[nodiscard]] int offsetOfRecord(DataRecord::Type type, size_t index) const;

    int _version;
    FLAPreferences _preferences;
    Warnings _warnings;
    int M = 0;
    std::vector<DataRecord> _records;
    std::vector<DataRecord> _symbolRecords;
    std::vector<DataRecord> _mediaRecords;
    Bytes _header;
    Bytes _pageData;
    Bytes _propData;
    // Running offsets of the filed library streams in the mini stream and in regular sectors.
    uint32_t _miniOffset = 0;
    uint32_t _regularOffset = 0;
};
