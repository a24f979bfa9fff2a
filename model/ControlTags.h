/*
 * Declares tags that all derive through CopyableTag, which receives the class itself as its first
 * argument. The inherited constructors leave the fields at the initial values given here, while
 * the constructors taking SWFData fill them from a tag body. Only the background colour and the
 * frame label can be changed afterwards; the others offer getters alone.
 */
#pragma once

#include "model/SWFTag.h"
#include "platform/Color.h"

#include <optional>
#include <string>

// The small control tags that carry one or two values.

class SWFSetBackgroundColor : public CopyableTag<SWFSetBackgroundColor, SWFTag> {
public:
    using CopyableTag::CopyableTag;
    // Unlike the other tags here, this one reads its body without checking the type.
    SWFSetBackgroundColor(int type, int version, SWFData &data);

    [[nodiscard]] const Color &color() const { return _color; }
    // The alpha of the colour is not written, so it does not survive a save.
    void setColor(const Color &c) { _color = c; }
    [[nodiscard]] Bytes dataRepresentation() const override;

private:
    Color _color;
};

class FrameLabel : public CopyableTag<FrameLabel, SWFTag> {
public:
    using CopyableTag::CopyableTag;
    FrameLabel(int type, int version, SWFData &data);

    [[nodiscard]] const std::optional<std::string> &name() const { return _name; }
    // Passing no value clears the name; the anchor flag is left as it was.
    void setName(std::optional<std::string> name) { _name = std::move(name); }
    // Holds the byte as read, so it can be something other than 0 or 1.
    [[nodiscard]] int namedAnchorFlag() const { return _namedAnchorFlag; }
    [[nodiscard]] Bytes dataRepresentation() const override;

private:
    std::optional<std::string> _name;
    int _namedAnchorFlag = 0;
};

class SWFProtect : public CopyableTag<SWFProtect, SWFTag> {
public:
    using CopyableTag::CopyableTag;
    SWFProtect(int type, int version, SWFData &data);

    [[nodiscard]] const std::optional<Bytes> &password() const { return _password; }
    [[nodiscard]] Bytes dataRepresentation() const override;

private:
    // Kept as undecoded bytes for callers to inspect; the tag's output does not depend on it.
    std::optional<Bytes> _password;
};

class SWFEnableDebugger : public CopyableTag<SWFEnableDebugger, SWFTag> {
public:
    using CopyableTag::CopyableTag;
    SWFEnableDebugger(int type, int version, SWFData &data);

    [[nodiscard]] const std::optional<Bytes> &password() const { return _password; }
    [[nodiscard]] Bytes dataRepresentation() const override;

private:
    std::optional<Bytes> _password;
};

class SWFScriptLimits : public CopyableTag<SWFScriptLimits, SWFTag> {
public:
    using CopyableTag::CopyableTag;
    // The minimum file format is raised from the tag code only when the type is the script limits
    // tag.
    SWFScriptLimits(int type, int version, SWFData &data);

    [[nodiscard]] int maxRecursionDepth() const { return _maxRecursionDepth; }
    [[nodiscard]] int scriptTimeoutSeconds() const { return _scriptTimeoutSeconds; }
    [[nodiscard]] Bytes dataRepresentation() const override;

private:
    int _maxRecursionDepth = 0;
    int _scriptTimeoutSeconds = 0;
};

class SWFSetTabIndex : public CopyableTag<SWFSetTabIndex, SWFTag> {
public:
    using CopyableTag::CopyableTag;
    SWFSetTabIndex(int type, int version, SWFData &data);

    [[nodiscard]] int depth() const { return _depth; }
    [[nodiscard]] int tabIndex() const { return _tabIndex; }
    [[nodiscard]] Bytes dataRepresentation() const override;

private:
    // Stored as int but written as 16 bits, so the usable range is 0 to 65535.
    int _depth = 0;
    int _tabIndex = 0;
};
