/*
 * Turns the text of an action program into the bytes of its action records. The text is cut into
 * instructions and then into words, and each instruction gets an opcode or a label name. Two
 * layout passes follow: the first finds the offset of every label, the second writes the bytes
 * with the real branch distances. In both passes a builder encodes the operands of records that
 * carry a payload, looking labels up in the map that the passes share. Malformed programs are
 * reported by exceptions.
 */
#include "Assembler.h"

#include "model/io/SWFMutableData.h"
#include "script/actions/ActionCode.h"

#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// Quotes and escapes are copied unchanged, because the word splitter still needs them. The last
// piece is added even when it is empty; the caller drops pieces without words. For example, push
// "a;b"; end gives two pieces, since the first semicolon is quoted.
std::vector<std::string> splitInstructions(const std::string &program) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false;
    for (size_t i = 0; i < program.size(); ++i) {
        const char c = program[i];
        // An escaped pair is copied whole, so that an escaped quote does not switch the quoted
        // state and expose a later separator.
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
        // A quote may also open in the middle of a word, so 2:"a b" stays one operand despite its
        // blank.
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (quoted && line[i] == '\\' && i + 1 < line.size()) {
                const char e = line[++i];
                // Any other escaped character stands for itself; an escaped quote thus enters the
                // word without ending it.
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

// The length test keeps a lone quote character from counting as both the opening and the closing
// one.
bool isString(const std::string &word) {
    return word.size() >= 2 && word.front() == '"' && word.back() == '"';
}
// Drops the first and last character without looking at them, so the word must really be quoted.
std::string unquote(const std::string &word) {
    return word.substr(1, word.size() - 2);
}

struct Instruction {
    std::vector<std::string> words;
    // Stays -1 for a label, is -2 for raw bytes, and otherwise holds the opcode.
    int code = -1;
    // Empty for everything that is not a label definition; the layout tells the two apart by this.
    std::string label;
};

class Builder {
public:
    explicit Builder(const std::map<std::string, int64_t> &labels) : _labels(labels) {}

    // Payload of one instruction whose record ends at `end`.
    Bytes payload(const Instruction &in, int64_t end) {
        SWFMutableData out;
        const auto &w = in.words;
        // Operands count from 1, because word 0 is the mnemonic, or the opcode number for "op".
        auto arg = [&](size_t i) -> const std::string & {
            if (i >= w.size())
                throw std::invalid_argument("missing operand in " + w[0]);
            return w[i];
        };
        // Base 0 lets the prefix decide, so 0x40 and 64 give the same value.
        auto number = [&](size_t i) { return std::stoll(arg(i), nullptr, 0); };
        auto string = [&](const std::string &word) { out.writeStringBytes(asBytes(unquote(word))); };
        auto distance = [&](const std::string &label) {
            auto found = _labels.find(label);
            if (found == _labels.end())
                throw std::invalid_argument("unknown label " + label);
            // Distances count from the end of the record, so a label further back gives a negative
            // one. A jump at offset 0 takes 5 bytes; a label at 0 is then at distance -5.
            return found->second - end;
        };
        switch (static_cast<ActionCode>(in.code)) {
        case ActionCode::Push:
            for (size_t i = 1; i < w.size(); ++i)
                pushValue(out, w[i]);
            break;
        case ActionCode::Jump:
        case ActionCode::If:
            // The mask keeps the low 16 bits of a negative distance: -5 is written as 0xFFFB.
            out.writeUI16(static_cast<int>(distance(arg(1)) & 0xFFFF));
            break;
        case ActionCode::GotoFrame:
            out.writeUI16(static_cast<int>(number(1)));
            break;
        case ActionCode::StoreRegister:
        case ActionCode::GetURL2:
        case ActionCode::GotoFrame2:
        case ActionCode::WaitForFrame2:
            out.writeUI8(static_cast<int>(number(1)));
            break;
        case ActionCode::WaitForFrame:
            out.writeUI16(static_cast<int>(number(1)));
            out.writeUI8(static_cast<int>(number(2)));
            break;
        case ActionCode::GotoLabel:
        case ActionCode::SetTarget:
            string(arg(1));
            break;
        case ActionCode::GetURL:
            string(arg(1));
            string(arg(2));
            break;
        case ActionCode::ConstantPool:
            out.writeUI16(static_cast<int>(w.size() - 1));
            for (size_t i = 1; i < w.size(); ++i)
                string(w[i]);
            break;
        case ActionCode::DefineFunction: {
            string(arg(1));
            // Everything but the mnemonic, the name and the end label is a parameter:
            // defineFunction "f" "a" "b" L has five words and two parameters.
            out.writeUI16(static_cast<int>(w.size() - 3));
            for (size_t i = 2; i + 1 < w.size(); ++i)
                string(w[i]);
            out.writeUI16(static_cast<int>(distance(w.back())));
            break;
        }
        case ActionCode::DefineFunction2: {
            string(arg(1));
            // Five words are fixed here: mnemonic, name, register count, flags and end label.
            const size_t params = w.size() - 5;
            out.writeUI16(static_cast<int>(params));
            out.writeUI8(static_cast<int>(number(2)));
            out.writeUI16(static_cast<int>(number(3)));
            for (size_t i = 4; i + 1 < w.size(); ++i) {
                // The part before the first colon is the register and the rest is the quoted name,
                // so a name may itself contain colons.
                const auto colon = w[i].find(':');
                out.writeUI8(std::stoi(w[i].substr(0, colon)));
                string(w[i].substr(colon + 1));
            }
            out.writeUI16(static_cast<int>(distance(w.back())));
            break;
        }
        case ActionCode::With:
            out.writeUI16(static_cast<int>(distance(arg(1))));
            break;
        case ActionCode::Try: {
            const int flags = static_cast<int>(number(1));
            // All three labels are measured from the record's end, but the record stores the
            // length of each block. Ends at 10, 16 and 20 become lengths 10, 6 and 4, which needs
            // the labels in this order.
            const int64_t tryEnd = distance(arg(2)), catchEnd = distance(arg(3)), finallyEnd = distance(arg(4));
            out.writeUI8(flags);
            out.writeUI16(static_cast<int>(tryEnd));
            out.writeUI16(static_cast<int>(catchEnd - tryEnd));
            out.writeUI16(static_cast<int>(finallyEnd - catchEnd));
            // This flag bit decides whether the last operand is a register such as r2, whose
            // letter is skipped, or a quoted name.
            if (flags & 4)
                out.writeUI8(std::stoi(arg(5).substr(1)));
            else
                string(arg(5));
            break;
        }
        // Opcodes without a case of their own take each operand as one payload byte.
        default:
            for (size_t i = 1; i < w.size(); ++i)
                out.writeUI8(static_cast<int>(std::stoll(w[i], nullptr, 0)));
        }
        return out.takeData();
    }

private:
    static Bytes asBytes(const std::string &text) { return Bytes(text.begin(), text.end()); }

    // Writes a type byte and then the value, if the type has one. The order of the tests matters:
    // strings come first, so "null" in quotes remains text, and the plain integer is what is left
    // after every other form.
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
            // The parse stops at the suffix, so 2d gives 2.0; a point or an exponent makes a
            // double without one.
            out.writeUI8(6);
            out.writeDouble(std::stod(word));
        } else {
            out.writeUI8(7);
            // Going through 64 bits accepts both signed and unsigned spellings: -1 and 4294967295
            // both become 0xFFFFFFFF.
            out.writeUI32(static_cast<uint32_t>(std::stoll(word, nullptr, 0)));
        }
    }

    // Held by reference, so the map must outlive the builder.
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
        // A label must stand alone in its instruction; a separator has to follow it before the
        // next mnemonic.
        if (w.size() == 1 && w[0].back() == ':') {
            in.label = w[0].substr(0, w[0].size() - 1);
        } else if (w[0] == "bytes") {
            in.code = -2;
        } else if (w[0] == "op") {
            in.code = static_cast<int>(std::stoll(w.at(1), nullptr, 0));
            // Removing "op" moves the opcode to word 0, so its payload operands start at 1 as for
            // a named instruction.
            w.erase(w.begin());
        } else {
            if (auto code = actionCodeNamed(w[0]))
                in.code = static_cast<int>(*code);
            else
                throw std::invalid_argument("unknown mnemonic " + w[0]);
        }
        in.words = std::move(w);
        instructions.push_back(std::move(in));
    }
    // Payload sizes do not depend on label positions, so one pass with dummy labels gives the layout.
    std::map<std::string, int64_t> labels;
    // Each defined label needs an entry before the first pass, since the lookup throws for names
    // it does not find.
    for (const auto &in : instructions)
        if (!in.label.empty())
            labels[in.label] = 0;
    auto layout = [&](bool final) {
        Builder builder(labels);
        SWFMutableData out;
        std::map<std::string, int64_t> found;
        for (const auto &in : instructions) {
            if (!in.label.empty()) {
                // A label takes no bytes and marks the offset of whatever follows; if a name is
                // defined twice, the later position wins.
                found[in.label] = static_cast<int64_t>(out.length());
                continue;
            }
            if (in.code == -2) {
                for (size_t i = 1; i < in.words.size(); ++i)
                    out.writeUI8(static_cast<int>(std::stoll(in.words[i], nullptr, 0)));
                continue;
            }
            out.writeUI8(in.code);
            // Opcodes below 0x80 are a single byte, with neither a length field nor a payload.
            if (in.code < 0x80)
                continue;
            // The payload begins after the two-byte length field, which is not written yet.
            const int64_t start = static_cast<int64_t>(out.length()) + 2;
            Bytes body = builder.payload(in, 0);
            // The first build supplies the size, and only with it is the record's end known, from
            // which distances are measured. A jump at offset 10 has its payload at 13 and its end
            // at 15.
            if (final)
                body = builder.payload(in, start + static_cast<int64_t>(body.size()));
            out.writeUI16(static_cast<int>(body.size()));
            out.appendBytes(body);
        }
        if (!final)
            labels = found;
        return out.takeData();
    };
    // Run only to fill in the label offsets; its bytes hold placeholder distances and are dropped.
    // It must come before the final pass.
    layout(false);
    return layout(true);
}
