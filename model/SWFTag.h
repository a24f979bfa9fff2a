#pragma once

#include "model/io/SWFData.h"
#include "model/io/SWFMutableData.h"

#include <memory>
#include <optional>
#include <string>

// Base of every tag: code, movie version, the lowest file format that has the tag, and the raw body.
// A tag without a writer of its own is written back byte for byte.
class SWFTag {
public:
    SWFTag(int type, int version);
    // Keeps the body reader; subclasses go on parsing the same reader from its cursor.
    SWFTag(int type, int version, SWFData &data);
    virtual ~SWFTag() = default;

    // A new tag of the same code and version without body or subclass fields (CopyableTag gives the subclasses
    // theirs).
    [[nodiscard]] virtual std::unique_ptr<SWFTag> copy() const;

    [[nodiscard]] int type() const { return _type; }
    [[nodiscard]] int version() const { return _version; }
    [[nodiscard]] int minimumFileFormat() const { return _minimumFileFormat; }
    [[nodiscard]] uint32_t length() const { return _data ? _data->length() : 0; }
    [[nodiscard]] const std::optional<SWFData> &data() const { return _data; }

    virtual void loadDataRepresentation(SWFData &) {}
    // The body to write: the kept body in the base, a newly built one in subclasses with writers.
    [[nodiscard]] virtual Bytes dataRepresentation() const;
    // Appends the record header and the body.
    void appendToData(SWFMutableData &out) const;
    [[nodiscard]] virtual bool isKindOfType(int) const { return false; }
    [[nodiscard]] std::string description() const { return descriptionForType(_type); }
    [[nodiscard]] static std::string descriptionForType(int type);

protected:
    int _type;
    int _version;
    int _minimumFileFormat = 0;
    std::optional<SWFData> _data;
};

// Gives a tag class its copy(): a new object of the class with the same code and version, without body or fields.
template <class Self, class Base = SWFTag> class CopyableTag : public Base {
public:
    using Base::Base;
    [[nodiscard]] std::unique_ptr<SWFTag> copy() const override {
        return std::make_unique<Self>(this->type(), this->version());
    }
};

// Writes a record header and the body for the code.
void appendTagRecord(SWFMutableData &out, int type, ByteView body);
