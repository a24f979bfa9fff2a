#pragma once

#include "TestBytes.h"

#include <nlohmann/json.hpp>

// One tag of the corpus's vectors: the record as stored, its code and body, and the reference decoding.
struct TagVector {
    Bytes input;
    TagRecord record;
    nlohmann::json value;
};

inline TagVector loadTagVector(const std::string &kind, const std::string &name) {
    std::string dir = std::string(CORPUS_DIR) + "/vectors/tags/" + kind + "/" + name + "/";
    TagVector v;
    v.input = readFileBytes(dir + "input.bytes");
    v.record = splitTagRecord(v.input);
    v.value = nlohmann::json::parse(readFileText(dir + "value.json"));
    return v;
}
