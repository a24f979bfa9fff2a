#pragma once

#include "Assembler.h"

#include "script/actions/ActionScript.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// A program for the assembler and the listing the decompiler must give for it at a player version.
struct ListingCase {
    int version;
    std::string program;
    std::vector<std::string> lines;
};

inline std::ostream &operator<<(std::ostream &out, const ListingCase &c) {
    return out << "v" << c.version << ": " << c.program;
}

inline std::vector<std::string> decompile(int version, const std::string &program) {
    SWFData data(assemble(program));
    ActionScript script(version);
    script.parse(data);
    return script.scriptArray();
}

inline void expectListings(const std::vector<ListingCase> &cases) {
    for (const auto &c : cases)
        EXPECT_EQ(decompile(c.version, c.program), c.lines) << c;
}
