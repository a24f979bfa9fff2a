#pragma once

#include "model/SWFTag.h"
#include "platform/Geometry.h"

#include <optional>
#include <string>

// Base of every definition the library holds: character ID, bounds in pixels, linkage name and import URL.
class SWFSymbol : public SWFTag {
public:
    using SWFTag::SWFTag;

    [[nodiscard]] int ID() const { return _ID; }
    void setID(int id) { _ID = id; }
    [[nodiscard]] virtual Rect bounds() const { return _bounds; }
    void setBounds(const Rect &r) { _bounds = r; }
    [[nodiscard]] const std::optional<std::string> &identifier() const { return _identifier; }
    void setIdentifier(std::optional<std::string> identifier) { _identifier = std::move(identifier); }
    [[nodiscard]] const std::optional<std::string> &url() const { return _url; }
    void setUrl(std::optional<std::string> url) { _url = std::move(url); }
    [[nodiscard]] bool isLinked() const { return _identifier.has_value(); }
    [[nodiscard]] bool isImported() const { return _url.has_value(); }
    [[nodiscard]] virtual std::string name() const { return "Symbol " + std::to_string(_ID); }
    [[nodiscard]] virtual std::string icon() const { return "symbol.tif"; }
    // Ordering by ID: -1 when this comes first, 1 when after, 0 when equal or the other is no symbol.
    [[nodiscard]] int compare(const SWFTag *other) const;

protected:
    int _ID = 0;
    Rect _bounds;
    std::optional<std::string> _identifier;
    std::optional<std::string> _url;
};
