/*
 * Builds sound tag bodies in memory, decodes them and checks samples, headers, waveforms and
 * rewritten bytes. DefineSound reads a body and hands out a ZezazSound, whose soundData() is an
 * AIFF for the formats it decodes and undecoded bytes for MP3 and the others. readAIFF reads that
 * AIFF with libsndfile, so the expected samples do not rest on the project's own reader. Further
 * tests gather stream blocks under a stream head, read start and button sound records and write
 * them back, and draw sounds as paths and images.
 */
#include "model/buttons/DefineButtonSound.h"
#include "model/sound/DefineSound.h"
#include "model/sound/SoundStreamBlock.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/StartSound.h"
#include "model/sound/ZezazSound.h"
#include "platform/PlatformException.h"

#include "support/AIFFReadBack.h"
#include "support/TagVectors.h"

#include <gtest/gtest.h>

namespace {

// Writes bit fields most significant bit first, as the sound data carries them.
struct BitWriter {
    Bytes out;
    int used = 8;
    // Takes the low n bits of value and ignores those above, so callers may pass wider numbers.
    // The first put(0b01, 2) gives 0x40; bits left over in the last byte stay 0.
    void put(uint32_t value, int n) {
        for (int bit = n - 1; bit >= 0; bit--) {
            if (used == 8) {
                out.push_back(0);
                used = 0;
            }
            if ((value >> bit) & 1)
                out.back() |= static_cast<uint8_t>(0x80 >> used);
            used++;
        }
    }
};

void appendLE16(Bytes &out, int16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// The high byte shifts as an int and the cast brings back the sign: 00 80 becomes -32768. A
// trailing odd byte is dropped by the division.
std::vector<int16_t> samplesOf(const Bytes &littleEndian) {
    std::vector<int16_t> s(littleEndian.size() / 2);
    for (size_t i = 0; i < s.size(); i++)
        s[i] = static_cast<int16_t>(littleEndian[2 * i] | littleEndian[2 * i + 1] << 8);
    return s;
}

// Lays out a two-byte id of 1, the packed format byte, the count in four little-endian bytes and
// the data. Format 3, rate 3, size 1, type 0 gives 0x3e. Nothing is masked, so format must fit 4
// bits, rate 2, size and type 1.
Bytes defineSoundBody(int format, int rate, int size, int type, uint32_t count, const Bytes &data) {
    Bytes body{0x01, 0x00, static_cast<uint8_t>(format << 4 | rate << 2 | size << 1 | type)};
    for (int i = 0; i < 4; i++)
        body.push_back(static_cast<uint8_t>(count >> (8 * i)));
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

// The reader is gone on return, while callers go on to use the tag. Unreadable data raises here,
// from the constructor.
std::unique_ptr<DefineSound> defineSound(const Bytes &body) {
    SWFData data(body);
    return std::make_unique<DefineSound>(14, 6, data);
}

// Two codes after a packet header of sample 0 and index 0, for each code size, and the samples they give.
struct AdpcmSteps {
    int bits;
    uint32_t codes[2];
    // Starts with the header's sample, then follows the codes. In the 2-bit row the step is 7 at
    // index 0, so 01 adds 7 + 3 = 10 and moves the step to 9; 11 has the sign bit set and takes
    // off 9 + 4 = 13, giving -3.
    int16_t expected[3];
};
constexpr AdpcmSteps kAdpcmSteps[] = {
    {2, {0b01, 0b11}, {0, 10, -3}},
    {3, {0b011, 0b111}, {0, 11, -7}},
    {4, {0b0111, 0b0000}, {0, 11, 13}},
    {5, {0b01111, 0b11000}, {0, 11, -25}},
};

} // namespace

TEST(ZezazSound, AdpcmFirstStepsOfEveryCodeSize) {
    for (const auto &c : kAdpcmSteps) {
        BitWriter w;
        // The stream opens with the code size less 2, in two bits, then a 16-bit sample and a
        // 6-bit step index.
        w.put(static_cast<uint32_t>(c.bits - 2), 2);
        w.put(0, 16);
        w.put(0, 6);
        w.put(c.codes[0], c.bits);
        w.put(c.codes[1], c.bits);
        w.put(0, 16); // padding after the codes
        ZezazSound sound(std::nullopt, 1, 0, 1, 0, 0);
        SWFData data(w.out);
        EXPECT_EQ(samplesOf(sound.adpcmDecode(data, 3)), (std::vector<int16_t>(c.expected, c.expected + 3)))
            << c.bits << " bits";
        EXPECT_EQ(sound.adpcmCodeSize(), c.bits);
    }
    // The published example, without padding (its codes end in the last byte), and cut to three bytes: only the
    // header's sample.
    ZezazSound sound(std::nullopt, 1, 0, 1, 0, 0);
    // 2 + 16 + 6 header bits fill three bytes; 0x70 is 01 11 and four bits to spare.
    SWFData whole(fromHex("00 00 00 70")), cut(fromHex("00 00 00"));
    EXPECT_EQ(samplesOf(sound.adpcmDecode(whole, 3)), (std::vector<int16_t>{0, 10, -3}));
    EXPECT_EQ(samplesOf(sound.adpcmDecode(cut, 3)), (std::vector<int16_t>{0}));
}

// Data that ends with its last code, mono and stereo, for each code size: the AIFF holds every sample the tag
// counts, read back by libsndfile.
TEST(ZezazSound, AdpcmDecodesTheCodesOfTheLastByte) {
    for (const auto &c : kAdpcmSteps)
        for (int channels = 1; channels <= 2; channels++) {
            BitWriter w;
            w.put(static_cast<uint32_t>(c.bits - 2), 2);
            std::vector<int16_t> expected;
            // The code size is written once, then a sample and index for each channel before the
            // interleaved codes. The second channel starts at 100, which would show up channels
            // that were swapped or mixed.
            for (int ch = 0; ch < channels; ch++) {
                w.put(static_cast<uint32_t>(100 * ch), 16);
                w.put(0, 6);
                expected.push_back(static_cast<int16_t>(100 * ch));
            }
            for (uint32_t code : c.codes)
                for (int ch = 0; ch < channels; ch++) {
                    w.put(code, c.bits);
                    // The size before the push, divided by the channels, is the frame: in stereo,
                    // sizes 2 and 3 give frame 1, 4 and 5 give frame 2. The start sample shifts
                    // the whole curve, hence the added 100.
                    expected.push_back(static_cast<int16_t>(c.expected[expected.size() / channels] + 100 * ch));
                }
            std::string what = std::to_string(c.bits) + " bits, " + std::to_string(channels) + " channels";
            ReadBack back =
                readAIFF(defineSound(defineSoundBody(1, 2, 1, channels - 1, 3, w.out))->sound()->soundData());
            EXPECT_EQ(back.info.frames, 3) << what;
            EXPECT_EQ(back.samples, expected) << what;
        }
}

TEST(ZezazSound, AdpcmPacketsAndAiffReadBack) {
    for (int bits = 2; bits <= 5; bits++) {
        for (int channels = 1; channels <= 2; channels++) {
            // Three packets of 4096 + 4096 + 1808 frames, so the decoder has to cross two packet
            // borders and end inside the third.
            const uint32_t frames = 10000;
            BitWriter w;
            w.put(static_cast<uint32_t>(bits - 2), 2);
            uint32_t random = 12345;
            for (uint32_t f = 0; f < frames; f++)
                for (int ch = 0; ch < channels; ch++) {
                    // A packet's first frame is the sample in its header and has no code. Samples
                    // differ by packet and channel, from -1000 at first to -2993 for the second
                    // channel of the third packet; the cast keeps their 16-bit pattern.
                    if (f % 4096 == 0) {
                        w.put(static_cast<uint16_t>(-1000 * static_cast<int>(f / 4096 + 1) + 7 * ch), 16);
                        w.put(static_cast<uint32_t>(10 + f / 4096), 6);
                    } else {
                        random = random * 1103515245 + 12345;
                        w.put(random >> 16, bits);
                    }
                }
            // These zero bits could pass for up to eight more codes of 2 bits, so the count in the
            // body has to stop the decoder at 10000 frames.
            w.put(0, 16);
            std::string what = std::to_string(bits) + " bits, " + std::to_string(channels) + " channels";

            auto full = defineSound(defineSoundBody(1, 2, 1, channels - 1, frames, w.out));
            ReadBack back = readAIFF(full->sound()->soundData());
            ASSERT_EQ(back.info.channels, channels) << what;
            EXPECT_EQ(back.info.frames, frames) << what;
            EXPECT_EQ(back.info.samplerate, 22050) << what;
            EXPECT_EQ(back.info.format, SF_FORMAT_AIFF | SF_FORMAT_PCM_16) << what;
            SWFData again(w.out);
            ZezazSound decoder(std::nullopt, 1, 2, 1, channels - 1, 0);
            EXPECT_EQ(back.samples, samplesOf(decoder.adpcmDecode(again, frames))) << what;
            // Every packet starts again from the sample its header gives.
            for (uint32_t packet = 0; packet * 4096 < frames; packet++)
                for (int ch = 0; ch < channels; ch++)
                    EXPECT_EQ(back.samples[(packet * 4096) * channels + ch], -1000 * (packet + 1) + 7 * ch) << what;

            // Fewer frames asked for than the codes hold; more asked for than the data holds.
            EXPECT_EQ(readAIFF(defineSound(defineSoundBody(1, 2, 1, channels - 1, 5000, w.out))->sound()->soundData())
                          .info.frames,
                      5000)
                << what;
            // The count still says 10000. For 2 bits mono the stream has 2 + 3 * 22 + 9997 * 2 +
            // 16 = 20078 bits, 2510 bytes; 1255 of them hold the first packet and 903 frames of
            // the second, 4999 in all.
            Bytes half(w.out.begin(), w.out.begin() + static_cast<long>(w.out.size() / 2));
            auto shortSound = defineSound(defineSoundBody(1, 2, 1, channels - 1, frames, half));
            ReadBack partial = readAIFF(shortSound->sound()->soundData());
            EXPECT_GT(partial.info.frames, 4096) << what;
            EXPECT_LE(partial.info.frames, 5000) << what;
            EXPECT_EQ(partial.samples.size(), static_cast<size_t>(partial.info.frames * channels)) << what;
        }
    }
}

TEST(ZezazSound, UncompressedSamplesInAiff) {
    struct Case {
        int format, size;
        const char *data;
        int sampleBits;
        // Format 3 maps ff to 127, read as 127 * 256 = 32512. Format 0 flips the top bit and
        // repeats the byte, so ff gives 0x7f7f and 00 gives 0x8080, which is -0x7f80.
        std::vector<int16_t> samples; // as libsndfile reads them, scaled to 16 bits
    } cases[] = {
        {3, 0, "00 ff 80", 8, {-32768, 32512, 0}},
        {3, 1, "3412 ff7f", 16, {0x1234, 32767}},
        {0, 0, "80 ff 00", 16, {0, 0x7f7f, -0x7f80}},
        {0, 1, "3412", 16, {0x1234}},
    };
    for (const auto &c : cases) {
        // The count is 3 in every row, though two rows hold fewer samples; what the data holds
        // decides the length.
        auto sound = defineSound(defineSoundBody(c.format, 1, c.size, 0, 3, fromHex(c.data)));
        ReadBack back = readAIFF(sound->sound()->soundData());
        EXPECT_EQ(back.samples, c.samples) << c.data;
        EXPECT_EQ(back.info.samplerate, 11025);
        EXPECT_EQ(back.info.format & SF_FORMAT_SUBMASK, c.sampleBits == 8 ? SF_FORMAT_PCM_S8 : SF_FORMAT_PCM_16);
    }
    // The 8-bit conversion byte by byte.
    Bytes aiff = defineSound(defineSoundBody(3, 1, 0, 0, 2, fromHex("00 ff")))->sound()->soundData();
    EXPECT_EQ(toHex(ByteView(aiff).subspan(54)), "80 7f");
}

// Codes of the G.711 tables and the samples they stand for.
TEST(ZezazSound, G711SoundsDecodeToAiff) {
    // Format 7 is A-law and 8 is mu-law, one code byte to a 16-bit sample. For A-law 80, XOR with
    // 0x55 gives d5: positive, segment 5, mantissa 5, so (5 * 16 + 8 + 256) << 4 = 5504. The
    // mu-law codes ff and 7f are both zero.
    struct Case {
        int format;
        const char *codes;
        std::vector<int16_t> samples;
    } cases[] = {
        {7, "d5 55 aa 2a 80", {8, -8, 32256, -32256, 5504}},
        {8, "ff 7f 80 00 f0", {0, 0, 32124, -32124, 120}},
    };
    for (const auto &c : cases) {
        auto sound = defineSound(defineSoundBody(c.format, 1, 1, 0, 5, fromHex(c.codes)));
        ReadBack back = readAIFF(sound->sound()->soundData());
        EXPECT_EQ(back.info.format, SF_FORMAT_AIFF | SF_FORMAT_PCM_16) << c.format;
        EXPECT_EQ(back.info.samplerate, 11025);
        EXPECT_EQ(back.samples, c.samples) << c.format;
        EXPECT_EQ(sound->sound()->exportRefusal(), "");
    }
}

// A format without a decoder keeps its codes as they came and refuses the export with a sentence naming it.
TEST(ZezazSound, FormatsWithoutDecoderAreRefused) {
    struct Case {
        int format;
        const char *name;
    } cases[] = {{4, "Nellymoser"}, {6, "Nellymoser"}, {11, "Speex"}, {9, "code 9"}};
    for (const auto &c : cases) {
        auto sound = defineSound(defineSoundBody(c.format, 0, 0, 0, 2, fromHex("01 02")));
        EXPECT_EQ(toHex(sound->sound()->soundData()), "01 02");
        EXPECT_EQ(sound->sound()->exportRefusal(),
                  "The sound cannot be exported: its format (" + std::string(c.name) + ") has no decoder here.");
    }
    for (int format : {0, 1, 3})
        EXPECT_EQ(defineSound(defineSoundBody(format, 0, 1, 0, 1, fromHex("00 00 00 00")))->sound()->exportRefusal(),
                  "")
            << format;
}

TEST(ZezazSound, AiffHeader) {
    Bytes aiff = ZezazSound::AIFFData(1, 16, 22050, Bytes(200, 0));
    ASSERT_EQ(aiff.size(), 254u);
    // 0xf6 is 254 - 8, the file less its first two fields; 0x64 is 200 bytes / 2 = 100 frames;
    // 0xd0 is 200 + 8, as the SSND size counts the offset and block size fields that follow these
    // 46 bytes.
    EXPECT_EQ(toHex(ByteView(aiff).first(46)), toHex(fromHex("464f524d 000000f6 41494646 434f4d4d 00000012 "
                                                             "0001 00000064 0010 400dac44000000000000 "
                                                             "53534e44 000000d0")));
    // Rates are 80-bit extended floats: 44100 lies between 2^15 and 2^16, so the exponent is 16383
    // + 15 = 0x400e and the mantissa 0xac44 moved to the top. 5512 has exponent 12 and mantissa
    // 0x1588 << 3 = 0xac40. Zero has no leading bit to move and is ten zero bytes.
    Bytes rates;
    for (double rate : {44100.0, 5512.0, 0.0})
        ZezazSound::appendExtended(rate, rates);
    EXPECT_EQ(toHex(rates), toHex(fromHex("400eac44000000000000 400bac40000000000000 00000000000000000000")));
    // Stereo frames count sample pairs.
    Bytes stereo = ZezazSound::AIFFData(2, 16, 44100, Bytes(40, 0));
    // Skips the FORM header and the COMM id and size; 40 bytes / (2 channels * 2 bytes) = 10
    // frames.
    EXPECT_EQ(toHex(ByteView(stereo).subspan(20, 6)), "00 02 00 00 00 0a");
}

TEST(ZezazSound, DamagedDataRaises) {
    EXPECT_THROW(defineSound(defineSoundBody(2, 0, 0, 0, 0, fromHex("00"))), RangeException);
    EXPECT_THROW(defineSound(defineSoundBody(3, 0, 1, 0, 1, fromHex("00 00 00"))), RangeException);
    // Three bytes are the 24 bits of a mono header, which a mono sound accepts; the second
    // channel's header finds nothing.
    EXPECT_THROW(defineSound(defineSoundBody(1, 0, 1, 1, 5, fromHex("00 00 00"))), RangeException); // stereo header
    EXPECT_THROW(defineSound(fromHex("01 00 3e 10 27")), RangeException);
    // Unknown formats pass through unchanged.
    EXPECT_EQ(toHex(defineSound(defineSoundBody(6, 0, 0, 0, 1, fromHex("01 02")))->sound()->soundData()), "01 02");
}

TEST(DefineSound, HeaderFieldsAndCorpusMp3) {
    auto sound = defineSound(fromHex("01 00 3e 10 27 00 00 aa bb"));
    EXPECT_EQ(sound->ID(), 1);
    EXPECT_EQ(sound->soundFormat(), 3);
    EXPECT_EQ(sound->soundRate(), 3);
    EXPECT_EQ(sound->sound()->soundRate(), 44100);
    EXPECT_EQ(sound->soundSize(), 1);
    EXPECT_EQ(sound->soundType(), 0);
    EXPECT_EQ(sound->soundSampleCount(), 10000);

    auto [input, record, value] = tagvectors::loadTagVector("define-sound", "chime");
    SWFData data(record.body);
    DefineSound chime(record.code, 6, data);
    EXPECT_EQ(chime.ID(), value["id"]);
    EXPECT_EQ(chime.soundFormat(), 2);
    EXPECT_EQ(chime.soundSampleCount(), value["sample_count"]);
    Bytes mp3 = fromHex(value["data"].get<std::string>());
    // soundData() leaves out the two bytes ahead of the MP3 frames, yet the tag has to write them
    // again for the output to equal the input.
    EXPECT_EQ(chime.sound()->soundData(), Bytes(mp3.begin() + 2, mp3.end()));
    SWFMutableData out;
    chime.appendToData(out);
    EXPECT_EQ(out.data(), input);
}

TEST(SoundStreamHead, CollectsMp3BlocksOnly) {
    auto head = [](const char *body) {
        Bytes b = fromHex(body);
        SWFData data(b);
        return std::make_unique<SoundStreamHead>(18, 6, data);
    };
    // Puts the sample count and two zero bytes ahead of the frames, the four-byte header that must
    // not end up in the collected sound.
    auto block = [](uint16_t count, const char *frames) {
        Bytes b{static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), 0, 0};
        Bytes f = fromHex(frames);
        b.insert(b.end(), f.begin(), f.end());
        SWFData data(b);
        return SoundStreamBlock(19, 6, data);
    };
    // 0x2a is 0010 10 1 0, so compression 2 and rate 2; 40 02 is 0x0240 = 576.
    auto mp3 = head("0e 2a 4002");
    EXPECT_EQ(mp3->streamSoundCompression(), 2);
    EXPECT_EQ(mp3->streamSoundRate(), 2);
    EXPECT_EQ(mp3->streamSoundSampleCount(), 576);
    // The latency field is optional: absent it reads as 0, and fe ff gives -2. A head read without
    // it is written without it.
    EXPECT_EQ(mp3->latencySeek(), 0);
    EXPECT_EQ(head("0e 2a 4002 feff")->latencySeek(), -2);
    EXPECT_EQ(mp3->sound(), nullptr);
    mp3->appendSoundStreamBlock(block(576, "01 02"));
    mp3->appendSoundStreamBlock(block(1152, "03"));
    mp3->appendSoundStreamBlock(block(1152, "04 05"));
    mp3->end();
    ASSERT_NE(mp3->sound(), nullptr);
    // The blocks' own counts add up, 576 + 1152 + 1152, and not the 576 that the head gives.
    EXPECT_EQ(mp3->sound()->soundSampleCount(), 2880u);
    EXPECT_EQ(toHex(mp3->sound()->soundData()), "01 02 03 04 05");
    EXPECT_EQ(toHex(mp3->dataRepresentation()), "0e 2a 40 02");

    auto adpcm = head("0e 1a 4002");
    adpcm->appendSoundStreamBlock(block(576, "01"));
    EXPECT_EQ(adpcm->sound(), nullptr);

    Bytes shortBlock = fromHex("01 00 00");
    SWFData data(shortBlock);
    EXPECT_THROW(SoundStreamBlock(19, 6, data), RangeException);
}

TEST(StartSound, SoundInfoRecordsRoundTrip) {
    struct Case {
        const char *body;
        int flags; // sync stop, no multiple, envelope, loops, out, in: one decimal digit each
        int inPoint, outPoint, loopCount;
    } cases[] = {
        {"0500 00", 0, 0, 0, 0},
        {"0500 05 10000000 0300", 101, 16, 0, 3}, // in point and loops, no out point
        {"0500 08 00", 1000, 0, 0, 0},            // an envelope of no points
        {"0500 3f 01000000 02000000 0400 01 44332211 0100 0200", 111111, 1, 2, 4},
    };
    for (const auto &c : cases) {
        Bytes body = fromHex(c.body);
        SWFData data(body);
        StartSound start(15, 6, data);
        const SoundInfo &info = start.soundInfo();
        // Digits make a failure readable: 0x05 sets bits 0 and 2, in point and loops, which gives
        // 101.
        int flags = info.syncStop() * 100000 + info.syncNoMultiple() * 10000 + info.hasEnvelope() * 1000 +
                    info.hasLoops() * 100 + info.hasOutPoint() * 10 + info.hasInPoint();
        EXPECT_EQ(start.soundId(), 5);
        EXPECT_EQ(flags, c.flags) << c.body;
        EXPECT_EQ(info.inPoint(), c.inPoint) << c.body;
        EXPECT_EQ(info.outPoint(), c.outPoint) << c.body;
        EXPECT_EQ(info.loopCount(), c.loopCount) << c.body;
        // An envelope of no points has to differ from no envelope: the list is present and empty,
        // or its count byte would be lost on writing.
        EXPECT_EQ(info.envelopeRecords().has_value(), info.hasEnvelope() == 1);
        EXPECT_EQ(toHex(start.dataRepresentation()), toHex(body));
    }

    for (const char *name : {"start-sound1-id18", "start-sound1-play17", "start-sound1-stop17"}) {
        auto [input, record, value] = tagvectors::loadTagVector("start-sound", name);
        SWFData data(record.body);
        StartSound start(record.code, 6, data);
        const auto &info = value["sound_info"];
        EXPECT_EQ(start.soundId(), value["sound_id"]) << name;
        EXPECT_EQ(start.soundInfo().syncStop() == 1, info["sync_stop"].get<bool>()) << name;
        EXPECT_EQ(start.soundInfo().syncNoMultiple() == 1, info["sync_no_multiple"].get<bool>()) << name;
        EXPECT_EQ(start.soundInfo().loopCount(), info.value("loop_count", 0)) << name;
        if (info.contains("envelope_records")) {
            const auto &points = *start.soundInfo().envelopeRecords();
            ASSERT_EQ(points.size(), info["envelope_records"].size()) << name;
            for (size_t i = 0; i < points.size(); i++) {
                EXPECT_EQ(points[i].pos44(), info["envelope_records"][i]["pos44"]);
                EXPECT_EQ(points[i].leftLevel(), info["envelope_records"][i]["left_level"]);
                EXPECT_EQ(points[i].rightLevel(), info["envelope_records"][i]["right_level"]);
            }
        }
        SWFMutableData out;
        start.appendToData(out);
        EXPECT_EQ(toHex(out.data()), toHex(input)) << name;
    }
}

TEST(DefineButtonSound, ReadsARecordOnlyForSoundsGiven) {
    // Four slots, each a sound id and, if the id is not 0, a record. The second has id 5 and flags
    // 0x21, sync stop and in point, so the body is 2 + 2 + 2 + 1 + 4 + 2 + 2 = 15 bytes.
    Bytes body = fromHex("0300 0000 0500 21 07000000 0000 0000");
    SWFData data(body);
    DefineButtonSound sounds(17, 6, data);
    EXPECT_EQ(sounds.buttonId(), 3);
    EXPECT_EQ(sounds.buttonSoundChar(1), 5);
    EXPECT_FALSE(sounds.buttonSoundInfo(0).has_value());
    ASSERT_TRUE(sounds.buttonSoundInfo(1).has_value());
    EXPECT_EQ(sounds.buttonSoundInfo(1)->inPoint(), 7);
    EXPECT_EQ(sounds.buttonSoundInfo(1)->syncStop(), 1);
    EXPECT_FALSE(sounds.buttonSoundInfo(2).has_value());
    EXPECT_EQ(data.position(), body.size());
    EXPECT_EQ(sounds.dataRepresentation(), body);

    // An in point flag without its value runs past the end.
    Bytes cut = fromHex("0300 0000 0500 21 0700");
    SWFData cutData(cut);
    EXPECT_THROW(DefineButtonSound(17, 6, cutData), RangeException);
}

TEST(ZezazSound, Waveforms) {
    // Frames alternate between up and down in all channels alike, so a column's positive and
    // negative averages are up and down themselves.
    auto pcm = [](int frames, int channels, int16_t up, int16_t down) {
        Bytes data;
        for (int f = 0; f < frames; f++)
            for (int ch = 0; ch < channels; ch++)
                appendLE16(data, f % 2 ? down : up);
        return ZezazSound(SWFData(data), 3, 0, 1, channels - 1, static_cast<uint32_t>(frames));
    };
    using E = BezierPath::ElementType;
    // Turns the path into start and end pairs and fails if an element breaks the move, line
    // pattern. An empty path gives no pairs.
    auto segments = [](const BezierPath &path) {
        std::vector<std::pair<Point, Point>> s;
        for (size_t i = 0; i + 1 < path.elementCount(); i += 2) {
            EXPECT_EQ(path.elementAtIndex(i).type, E::MoveTo);
            EXPECT_EQ(path.elementAtIndex(i + 1).type, E::LineTo);
            s.push_back({path.elementAtIndex(i).points[0], path.elementAtIndex(i + 1).points[0]});
        }
        return s;
    };

    // 10 frames a column, scale 819: averages of 10 above and -20 below the centre line at 19.5.
    ZezazSound mono = pcm(1000, 1, 8190, -16380);
    auto columns = segments(mono.previewPathWithSize({100, 40}));
    ASSERT_EQ(columns.size(), 98u);
    // y is 19.5 - 10 = 9.5 at one end and 19.5 + 20 + 1 = 40.5 at the other; the extra 1 keeps a
    // near-silent column visible, as the sparse case shows with 19.5 to 20.5.
    EXPECT_EQ(columns.front(), (std::pair<Point, Point>{{0.5f, 9.5f}, {0.5f, 40.5f}}));
    EXPECT_EQ(columns.back().first, (Point{97.5f, 9.5f}));
    auto inRect = segments(mono.previewPathWithRect({10, 100, 100, 40}));
    ASSERT_EQ(inRect.size(), 98u);
    EXPECT_EQ(inRect.front(), (std::pair<Point, Point>{{9.5f, 109.5f}, {9.5f, 140.5f}}));

    // Stereo: two bands, the second at three times the first's centre.
    auto stereo = segments(pcm(1000, 2, 16380, -16380).previewPathWithSize({100, 40}));
    // 98 columns for two channels, stored column by column: entries 0 and 1 share x 0.5. The
    // second centre is 28.5, and 28.5 - 10 = 18.5.
    ASSERT_EQ(stereo.size(), 196u);
    EXPECT_EQ(stereo[0].first, (Point{0.5f, -0.5f})); // centre 9.5, scale 1638, average 10
    EXPECT_EQ(stereo[1].first, (Point{0.5f, 18.5f}));

    // Fewer frames than columns: one unit segment at the centre for every unit of width.
    auto sparse = segments(pcm(50, 1, 100, -100).previewPathWithSize({100, 40}));
    ASSERT_EQ(sparse.size(), 100u);
    EXPECT_EQ(sparse[99], (std::pair<Point, Point>{{99.5f, 19.5f}, {99.5f, 20.5f}}));
    EXPECT_TRUE(pcm(27, 1, 100, -100).previewPathWithSize({100, 40}).isEmpty());

    // Sizes below 1 draw nothing; an image taller than the sample range still averages.
    EXPECT_TRUE(mono.previewPathWithSize({0.5f, 40}).isEmpty());
    EXPECT_TRUE(mono.previewPathWithRect({0, 0, 100, 0}).isEmpty());
    // The scale is the sample range over the height, 32767 / 40 = 819 above; for 70000 that falls
    // to 0 in whole numbers, which must not become a divisor.
    EXPECT_EQ(segments(mono.previewPathWithSize({100, 70000})).size(), 98u);

    // MP3 and other formats: one flat line at the centre.
    ZezazSound mp3(SWFData(fromHex("00 00 ff fb")), 2, 0, 1, 0, 1);
    EXPECT_EQ(segments(mp3.previewPathWithSize({100, 40})),
              (std::vector<std::pair<Point, Point>>{{{0.5f, 19.5f}, {100.5f, 19.5f}}}));
    EXPECT_EQ(segments(mp3.previewPathWithRect({10, 100, 100, 40})),
              (std::vector<std::pair<Point, Point>>{{{9.5f, 119.5f}, {108.5f, 119.5f}}}));
}

TEST(DefineButtonSound, CorpusVector) {
    auto [input, record, value] = tagvectors::loadTagVector("define-button-sound", "button-sound-id3-empty");
    SWFData data(record.body);
    DefineButtonSound sounds(record.code, 6, data);
    EXPECT_EQ(sounds.buttonId(), value["button_id"]);
    for (size_t i = 0; i < 4; i++)
        EXPECT_FALSE(sounds.buttonSoundInfo(i).has_value());
    SWFMutableData out;
    sounds.appendToData(out);
    EXPECT_EQ(out.data(), input);
}

TEST(ZezazSound, WaveformImages) {
    Bytes data;
    for (int f = 0; f < 1000; f++)
        appendLE16(data, f % 2 ? -16380 : 8190);
    ZezazSound mono(SWFData(data), 3, 0, 1, 0, 1000);
    auto image = mono.previewWithSize({100, 40});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixelsWide(), 100);
    EXPECT_EQ(image->pixelsHigh(), 40);
    auto painted = [&](int x, int rowFromTop) { return image->pixelAt(x, rowFromTop)[3] == 255; };
    // Column 0 runs from 9.5 to 40.5 above the bottom edge: every row from the top down to the 31st.
    EXPECT_TRUE(painted(0, 0));
    // Row 30 covers heights 9 to 10 and holds the end at 9.5; row 31 lies wholly below it. The
    // part over 40 is cut off at the top.
    EXPECT_TRUE(painted(0, 30));
    EXPECT_FALSE(painted(0, 31));
    EXPECT_FALSE(painted(98, 10)); // past the last column
    EXPECT_EQ(std::vector<uint8_t>(image->pixelAt(0, 0), image->pixelAt(0, 0) + 4),
              (std::vector<uint8_t>{153, 178, 255, 255}));

    ZezazSound mp3(SWFData(fromHex("00 00 ff fb")), 2, 0, 1, 0, 1);
    auto flat = mp3.previewWithSize({10, 4});
    ASSERT_TRUE(flat.has_value());
    for (int x = 0; x < 10; x++) {
        EXPECT_EQ(flat->pixelAt(x, 2)[3], 255) << x; // the centre line at 1.5 from the bottom
        EXPECT_EQ(flat->pixelAt(x, 1)[3], 0) << x;
    }
    // A width of 0 gives no image at all, not an empty one.
    EXPECT_FALSE(mp3.previewWithSize({0, 4}).has_value());
}
