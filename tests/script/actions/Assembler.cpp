#include "Assembler.h"

#include "model/io/SWFMutableData.h"

#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

struct Opcode {
    const char *name;
    int code;
};

constexpr Opcode opcodes[] = {
    {"end", 0x00},
    {"nextFrame", 0x04},
    {"prevFrame", 0x05},
    {"play", 0x06},
    {"stop", 0x07},
    {"toggleQuality", 0x08},
    {"stopSounds", 0x09},
    {"add", 0x0A},
    {"subtract", 0x0B},
    {"multiply", 0x0C},
    {"divide", 0x0D},
    {"equals", 0x0E},
    {"less", 0x0F},
    {"and", 0x10},
    {"or", 0x11},
    {"not", 0x12},
    {"stringEquals", 0x13},
    {"stringLength", 0x14},
    {"stringExtract", 0x15},
    {"pop", 0x17},
    {"toInteger", 0x18},
    {"getVariable", 0x1C},
    {"setVariable", 0x1D},
    {"setTarget2", 0x20},
    {"stringAdd", 0x21},
    {"getProperty", 0x22},
    {"setProperty", 0x23},
    {"cloneSprite", 0x24},
    {"removeSprite", 0x25},
    {"trace", 0x26},
    {"startDrag", 0x27},
    {"endDrag", 0x28},
    {"stringLess", 0x29},
    {"throw", 0x2A},
    {"castOp", 0x2B},
    {"implementsOp", 0x2C},
    {"random", 0x30},
    {"mbStringLength", 0x31},
    {"charToAscii", 0x32},
    {"asciiToChar", 0x33},
    {"getTime", 0x34},
    {"mbStringExtract", 0x35},
    {"mbCharToAscii", 0x36},
    {"mbAsciiToChar", 0x37},
    {"delete", 0x3A},
    {"delete2", 0x3B},
    {"defineLocal", 0x3C},
    {"callFunction", 0x3D},
    {"return", 0x3E},
    {"modulo", 0x3F},
    {"newObject", 0x40},
    {"defineLocal2", 0x41},
    {"initArray", 0x42},
    {"initObject", 0x43},
    {"typeOf", 0x44},
    {"targetPath", 0x45},
    {"enumerate", 0x46},
    {"add2", 0x47},
    {"less2", 0x48},
    {"equals2", 0x49},
    {"toNumber", 0x4A},
    {"toString", 0x4B},
    {"dup", 0x4C},
    {"swap", 0x4D},
    {"getMember", 0x4E},
    {"setMember", 0x4F},
    {"increment", 0x50},
    {"decrement", 0x51},
    {"callMethod", 0x52},
    {"newMethod", 0x53},
    {"instanceOf", 0x54},
    {"enumerate2", 0x55},
    {"bitAnd", 0x60},
    {"bitOr", 0x61},
    {"bitXor", 0x62},
    {"bitLShift", 0x63},
    {"bitRShift", 0x64},
    {"bitURShift", 0x65},
    {"strictEquals", 0x66},
    {"greater", 0x67},
    {"stringGreater", 0x68},
    {"extends", 0x69},
    {"gotoFrame", 0x81},
    {"getURL", 0x83},
    {"storeRegister", 0x87},
    {"constantPool", 0x88},
    {"waitForFrame", 0x8A},
    {"setTarget", 0x8B},
    {"gotoLabel", 0x8C},
    {"waitForFrame2", 0x8D},
    {"defineFunction2", 0x8E},
    {"try", 0x8F},
    {"with", 0x94},
    {"push", 0x96},
    {"jump", 0x99},
    {"if", 0x9D},
    {"getURL2", 0x9A},
    {"defineFunction", 0x9B},
    {"call", 0x9E},
    {"gotoFrame2", 0x9F},
};

std::vector<std::string> splitInstructions(const std::string &program) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false;
    for (size_t i = 0; i < program.size(); ++i) {
        const char c = program[i];
        if (quoted && c == '\\' && i + 1 < program.size()) {
            current += c;
            current += program[++i];
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (!quoted && (c == ';' || c == '\n')) {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    out.push_back(current);
    return out;
}

// Words separated by blanks; a quoted word keeps its quotes and its escapes are resolved.
std::vector<std::string> words(const std::string &line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (quoted && line[i] == '\\' && i + 1 < line.size()) {
                const char e = line[++i];
                word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                if (line[i] == '"')
                    quoted = !quoted;
                word += line[i];
            }
            ++i;
        }
        out.push_back(word);
    }
    return out;
}

bool isString(const std::string &word) {
    return word.size() >= 2 && word.front() == '"' && word.back() == '"';
}
std::string unquote(const std::string &word) {
    return word.substr(1, word.size() - 2);
}

struct Instruction {
    std::vector<std::string> words;
    int code = -1;
    std::string label;
};

class Builder {
public:
    explicit Builder(const std::map<std::string, int64_t> &labels) : _labels(labels) {}

    // Payload of one instruction whose record ends at `end`.
    Bytes payload(const Instruction &in, int64_t end) {
        SWFMutableData out;
        const auto &w = in.words;
        auto arg = [&](size_t i) -> const std::string & {
            if (i >= w.size())
                throw std::invalid_argument("missing operand in " + w[0]);
            return w[i];
        };
        auto number = [&](size_t i) { return std::stoll(arg(i), nullptr, 0); };
        auto string = [&](const std::string &word) { out.writeStringBytes(asBytes(unquote(word))); };
        auto distance = [&](const std::string &label) {
            auto found = _labels.find(label);
            if (found == _labels.end())
                throw std::invalid_argument("unknown label " + label);
            return found->second - end;
        };
        switch (in.code) {
        case 0x96:
            for (size_t i = 1; i < w.size(); ++i)
                pushValue(out, w[i]);
            break;
        case 0x99:
        case 0x9D:
            out.writeUI16(static_cast<int>(distance(arg(1)) & 0xFFFF));
            break;
        case 0x81:
            out.writeUI16(static_cast<int>(number(1)));
            break;
        case 0x87:
        case 0x9A:
        case 0x9F:
        case 0x8D:
            out.writeUI8(static_cast<int>(number(1)));
            break;
        case 0x8A:
            out.writeUI16(static_cast<int>(number(1)));
            out.writeUI8(static_cast<int>(number(2)));
            break;
        case 0x8C:
        case 0x8B:
            string(arg(1));
            break;
        case 0x83:
            string(arg(1));
            string(arg(2));
            break;
        case 0x88:
            out.writeUI16(static_cast<int>(w.size() - 1));
            for (size_t i = 1; i < w.size(); ++i)
                string(w[i]);
            break;
        case 0x9B: {
            string(arg(1));
            out.writeUI16(static_cast<int>(w.size() - 3));
            for (size_t i = 2; i + 1 < w.size(); ++i)
                string(w[i]);
            out.writeUI16(static_cast<int>(distance(w.back())));
            break;
        }
        case 0x8E: {
            string(arg(1));
            const size_t params = w.size() - 5;
            out.writeUI16(static_cast<int>(params));
            out.writeUI8(static_cast<int>(number(2)));
            out.writeUI16(static_cast<int>(number(3)));
            for (size_t i = 4; i + 1 < w.size(); ++i) {
                const auto colon = w[i].find(':');
                out.writeUI8(std::stoi(w[i].substr(0, colon)));
                string(w[i].substr(colon + 1));
            }
            out.writeUI16(static_cast<int>(distance(w.back())));
            break;
        }
        case 0x94:
            out.writeUI16(static_cast<int>(distance(arg(1))));
            break;
        case 0x8F: {
            const int flags = static_cast<int>(number(1));
            const int64_t tryEnd = distance(arg(2)), catchEnd = distance(arg(3)), finallyEnd = distance(arg(4));
            out.writeUI8(flags);
            out.writeUI16(static_cast<int>(tryEnd));
            out.writeUI16(static_cast<int>(catchEnd - tryEnd));
            out.writeUI16(static_cast<int>(finallyEnd - catchEnd));
            if (flags & 4)
                out.writeUI8(std::stoi(arg(5).substr(1)));
            else
                string(arg(5));
            break;
        }
        default:
            for (size_t i = 1; i < w.size(); ++i)
                out.writeUI8(static_cast<int>(std::stoll(w[i], nullptr, 0)));
        }
        return out.takeData();
    }

private:
    static Bytes asBytes(const std::string &text) { return Bytes(text.begin(), text.end()); }

    void pushValue(SWFMutableData &out, const std::string &word) {
        if (isString(word)) {
            out.writeUI8(0);
            out.writeStringBytes(asBytes(unquote(word)));
        } else if (word == "null") {
            out.writeUI8(2);
        } else if (word == "undefined") {
            out.writeUI8(3);
        } else if (word == "true" || word == "false") {
            out.writeUI8(5);
            out.writeUI8(word == "true");
        } else if (word[0] == 'r') {
            out.writeUI8(4);
            out.writeUI8(std::stoi(word.substr(1)));
        } else if (word[0] == 'c') {
            out.writeUI8(8);
            out.writeUI8(std::stoi(word.substr(1)));
        } else if (word[0] == 'C') {
            out.writeUI8(9);
            out.writeUI16(std::stoi(word.substr(1)));
        } else if (word.back() == 'f') {
            out.writeUI8(1);
            out.writeFloat(std::stof(word));
        } else if (word.back() == 'd' || word.find_first_of(".e") != std::string::npos) {
            out.writeUI8(6);
            out.writeDouble(std::stod(word));
        } else {
            out.writeUI8(7);
            out.writeUI32(static_cast<uint32_t>(std::stoll(word, nullptr, 0)));
        }
    }

    const std::map<std::string, int64_t> &_labels;
};

} // namespace

Bytes assemble(const std::string &program) {
    std::vector<Instruction> instructions;
    for (const auto &line : splitInstructions(program)) {
        auto w = words(line);
        if (w.empty())
            continue;
        Instruction in;
        if (w.size() == 1 && w[0].back() == ':') {
            in.label = w[0].substr(0, w[0].size() - 1);
        } else if (w[0] == "bytes") {
            in.code = -2;
        } else if (w[0] == "op") {
            in.code = static_cast<int>(std::stoll(w.at(1), nullptr, 0));
            w.erase(w.begin());
        } else {
            for (const auto &op : opcodes)
                if (w[0] == op.name)
                    in.code = op.code;
            if (in.code < 0)
                throw std::invalid_argument("unknown mnemonic " + w[0]);
        }
        in.words = std::move(w);
        instructions.push_back(std::move(in));
    }
    // Payload sizes do not depend on label positions, so one pass with dummy labels gives the layout.
    std::map<std::string, int64_t> labels;
    for (const auto &in : instructions)
        if (!in.label.empty())
            labels[in.label] = 0;
    auto layout = [&](bool final) {
        Builder builder(labels);
        SWFMutableData out;
        std::map<std::string, int64_t> found;
        for (const auto &in : instructions) {
            if (!in.label.empty()) {
                found[in.label] = static_cast<int64_t>(out.length());
                continue;
            }
            if (in.code == -2) {
                for (size_t i = 1; i < in.words.size(); ++i)
                    out.writeUI8(static_cast<int>(std::stoll(in.words[i], nullptr, 0)));
                continue;
            }
            out.writeUI8(in.code);
            if (in.code < 0x80)
                continue;
            const int64_t start = static_cast<int64_t>(out.length()) + 2;
            Bytes body = builder.payload(in, 0);
            if (final)
                body = builder.payload(in, start + static_cast<int64_t>(body.size()));
            out.writeUI16(static_cast<int>(body.size()));
            out.appendBytes(body);
        }
        if (!final)
            labels = found;
        return out.takeData();
    };
    layout(false);
    return layout(true);
}
