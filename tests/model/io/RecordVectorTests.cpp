// Record vectors of the corpus: each input.bytes is read through SWFData and compared with value.json mapped to
// our fields; the value is then written back and compared with output.bytes (or input.bytes where the vector
// has no canonical form of its own).
#include "TestBytes.h"
#include "model/MovieTestSupport.h"
#include "model/SWFMovie.h"
#include "model/io/SWFData.h"
#include "model/io/SWFMutableData.h"
#include "support/TagVectors.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kRecords = fs::path(CORPUS_DIR) / "vectors" / "records";

// Where our writer's rule differs from the reference writer, the bytes we write instead. Our signed fields
// take the magnitude's length plus one bit (one bit for zero), and a colour transform's count starts at 1;
// the reference writes the shortest fields and a count of 0 for an empty record.
const std::map<std::string, const char *> kOurOutput = {
    {"color-transform-with-alpha/overlong-identity", "04"},
    {"matrix/all-fields", "cb 00 00 c0 00 2f 56 0c 00 00 ae a8"},
    {"rect/normal-0-0-0-0", "08 00"},
    {"rect/overlong-0-0-0-0-1", "08 00"},
    {"rect/overlong-0-0-0-0-2", "08 00"},
};

// Reads the record, checks it against the value, and writes it back; false when the record has no writer.
using Codec = std::function<bool(SWFData &, const json &, SWFMutableData &)>;

const std::map<std::string, Codec> kCodecs = {
    {"rect",
     [](SWFData &d, const json &v, SWFMutableData &out) -> bool {
         Rect r = d.readRect();
         EXPECT_EQ(r, tagvectors::vectorBounds(v));
         out.writeRect(r);
         return true;
     }},
    {"matrix",
     [](SWFData &d, const json &v, SWFMutableData &out) -> bool {
         AffineTransform t = d.readTransform();
         auto fixed = [&](const char *key) { return static_cast<float>(v[key].get<int>() / 65536.0); };
         auto twips = [&](const char *key) { return v[key].get<int>() / 20.0f; };
         AffineTransform expected(fixed("scale_x"), fixed("rotate_skew0"), fixed("rotate_skew1"), fixed("scale_y"),
                                  twips("translate_x"), twips("translate_y"));
         EXPECT_TRUE(t.isEqualToTransform(expected)) << t << " expected " << expected;
         out.writeTransform(t);
         return true;
     }},
    {"color-transform-with-alpha",
     [](SWFData &d, const json &v, SWFMutableData &out) -> bool {
         SWFColorTransform t = d.readColorTransformWithAlpha(true);
         auto mult = [&](const char *key) { return v[key].get<int>() / 256.0f; };
         SWFColorTransform expected({mult("red_mult"), mult("green_mult"), mult("blue_mult"), mult("alpha_mult"),
                                     v["red_add"], v["green_add"], v["blue_add"], v["alpha_add"]});
         EXPECT_TRUE(t.isEqualToColorTransform(expected)) << t << " expected " << expected;
         out.writeColorTransform(t, true);
         return true;
     }},
    {"float16-le",
     [](SWFData &d, const json &v, SWFMutableData &out) -> bool {
         // The reference reads these two bytes as an IEEE half (a3 37 is 0.4773); the movie's two-byte
         // numbers are 8.8 fixed point, fraction byte first, so the same bytes are 55 + 163/256 for us.
         EXPECT_TRUE(v.is_number());
         Bytes bytes(d.bytes(), d.bytes() + d.length());
         float value = d.float16();
         EXPECT_EQ(value, static_cast<int8_t>(bytes[1]) + bytes[0] / 256.0f);
         out.writeFloat16(value);
         return true;
     }},
    {"header",
     [](SWFData &d, const json &v, SWFMutableData &out) -> bool {
         // The reference keeps the frame rate as the raw 8.8 integer; we keep frames per second.
         Rect frame = d.readRect();
         float rate = d.float16();
         int frames = d.readUI16();
         EXPECT_EQ(frame, tagvectors::vectorBounds(v["frame_size"]));
         EXPECT_EQ(rate, v["frame_rate"].get<int>() / 256.0f);
         EXPECT_EQ(frames, v["frame_count"].get<int>());
         out.writeRect(frame);
         out.writeFloat16(rate);
         out.writeUI16(frames);
         return true;
     }},
    {"swf-signature",
     [](SWFData &d, const json &v, SWFMutableData &) -> bool {
         // The signature is the movie's header parse's to read, here with a stage after it. Only whole movies are
         // written, with a length of their own.
         SWFData signature = d.read(d.remaining());
         Bytes file = concat({signature.copyBytes(), stageFields()});
         SWFData data(file);
         SWFMovie movie(-1, -1);
         std::optional<SWFData> reader = movie.parseHeader(data);
         EXPECT_EQ(movie.version(), v["swf_version"].get<int>());
         EXPECT_EQ(reader.has_value(), v["compression_method"] != "Lzma");
         EXPECT_EQ(movie.shouldCompress(), v["compression_method"] == "Zlib");
         return false;
     }},
    {"uint32-leb128",
     [](SWFData &d, const json &v, SWFMutableData &) -> bool {
         // Variable-length integers are only read: the byte code that holds them is written back unchanged.
         EXPECT_EQ(d.u30(), v.get<uint32_t>());
         return false;
     }},
};

} // namespace

TEST(RecordVectors, ReadAsTheReferenceAndWriteBack) {
    ASSERT_TRUE(fs::is_directory(kRecords)) << kRecords;
    for (const auto &kind : fs::directory_iterator(kRecords)) {
        if (!kind.is_directory())
            continue;
        std::string name = kind.path().filename();
        auto codec = kCodecs.find(name);
        ASSERT_NE(codec, kCodecs.end()) << "no reader for " << name;
        for (const auto &vector : fs::directory_iterator(kind.path())) {
            std::string id = name + "/" + vector.path().filename().string();
            SCOPED_TRACE(id);
            Bytes input = readFileBytes(vector.path() / "input.bytes");
            SWFData d(input);
            SWFMutableData out;
            bool written = codec->second(d, tagvectors::vectorValue(vector.path()), out);
            EXPECT_EQ(d.position(), d.length());
            if (!written)
                continue;
            std::string expected = toHex(input);
            if (auto ours = kOurOutput.find(id); ours != kOurOutput.end())
                expected = toHex(fromHex(ours->second));
            else if (fs::exists(vector.path() / "output.bytes"))
                expected = toHex(readFileBytes(vector.path() / "output.bytes"));
            EXPECT_EQ(toHex(out.data()), expected);
        }
    }
}
