/*
 * Checks that property lists survive being written and read back as XML and as binary, and that
 * Value converts between its kinds in a defined way. Trees built in memory go through toXml or
 * toBinary and return through parse, and must then equal what went in. Broken, cyclic or too
 * deeply nested input goes to parse alone, which has to answer with an empty optional and not
 * crash. Inputs that must be readable stand beside the refused ones, so that a parser refusing too
 * much fails as well.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include <zlib.h>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/files/Plist.h"

using engine::Plist;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// The log level is process-wide, so it is raised for each test and set to Debug afterwards,
// whatever it was before.
struct QuietLog : ::testing::Test {
    void SetUp() override { engine::setLogLevel(engine::LogLevel::Error); }
    void TearDown() override { engine::setLogLevel(engine::LogLevel::Debug); }
};
using PlistTest = QuietLog;
using ValueTest = QuietLog;

Value sampleTree() {
    // 0.1 has no exact binary form, so the XML text must carry enough digits to give back the same
    // double.
    ValueMap frame{{"x", Value(12)}, {"rotated", Value(false)}, {"scale", Value(0.1)}};
    // Holds both ends of the 64-bit range, a number past 32 bits, and empty strings and
    // containers, which a writer could easily drop. Whole numbers, reals and a boolean stand
    // together because the comparison also tells kinds apart.
    ValueVector list{Value(0), Value(-5), Value(int64_t{INT64_MAX}), Value(int64_t{INT64_MIN}),
                     Value(int64_t{1} << 40), Value(-2.5), Value(1e300), Value(true), Value(""),
                     Value(ValueVector{}), Value(ValueMap{})};
    // The name mixes non-ASCII text with characters that XML has to escape. The plain one is there
    // too because binary property lists store ASCII and other text in different forms.
    return Value(ValueMap{
        {"frames", Value(ValueMap{{"hero_01.png", Value(frame)}})},
        {"list", Value(list)},
        {"name", Value("héllo ✓ 日本 <&> \"q\"")},
        {"ascii", Value("plain")},
        {"many", Value(ValueVector(20, Value(ValueMap{{"k", Value(1.5)}})))},  // a count past the 4-bit field
    });
}

TEST_F(PlistTest, XmlAndBinaryRoundTripNestedTrees) {
    const Value tree = sampleTree();
    std::string xml = Plist::toXml(tree);
    ASSERT_NE(xml.find("<plist"), std::string::npos);
    std::optional<Value> fromXml = Plist::parse(xml);
    ASSERT_TRUE(fromXml);
    EXPECT_EQ(*fromXml, tree);

    std::vector<uint8_t> bin = Plist::toBinary(tree);
    // Stops the test before memcmp could read past a shorter result.
    ASSERT_GE(bin.size(), 8u);
    EXPECT_EQ(std::memcmp(bin.data(), "bplist00", 8), 0);
    std::optional<Value> fromBin = Plist::parse(bin);
    ASSERT_TRUE(fromBin);
    EXPECT_EQ(*fromBin, tree);
}

TEST_F(PlistTest, HandWrittenXmlWithDataAndDateReadsAsText) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>120</integer>
  <key>angle</key><real>90.5</real>
  <key>on</key><true/>
  <key>textureImageData</key><data>
    SGVs
    bG8=
  </data>
  <key>when</key><date>2001-01-02T00:00:00Z</date>
</dict></plist>)";
    std::optional<Value> v = Plist::parse(xml);
    ASSERT_TRUE(v);
    const ValueMap& m = v->asValueMap();
    EXPECT_EQ(m.at("maxParticles"), Value(120));
    EXPECT_EQ(m.at("angle"), Value(90.5));
    EXPECT_EQ(m.at("on"), Value(true));
    // The line breaks and blanks inside the data element are dropped, but the base64 itself is not
    // decoded: the text stays "SGVsbG8=", and turning it into bytes is left to the caller.
    EXPECT_EQ(m.at("textureImageData"), Value("SGVsbG8="));
    EXPECT_EQ(m.at("when"), Value("2001-01-02T00:00:00Z"));
}

TEST_F(PlistTest, NullEntriesAreLeftOutWhenWriting) {
    Value tree(ValueMap{{"keep", Value(1)}, {"drop", Value()}});
    // The null comes first in the list, so leaving it out moves the 2 from index 1 to index 0.
    tree.asValueMap()["list"] = Value(ValueVector{Value(), Value(2)});
    std::optional<Value> back = Plist::parse(Plist::toXml(tree));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Value(ValueMap{{"keep", Value(1)}, {"list", Value(ValueVector{Value(2)})}}));
    // With nothing at the root there is no document to write, and the result is an empty string.
    EXPECT_TRUE(Plist::toXml(Value()).empty());
}

// A binary plist of `depth` nested one-element arrays, written by hand.
std::vector<uint8_t> nestedBinary(uint32_t depth, bool cycle) {
    std::vector<uint8_t> out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    // Appends the number with its highest byte first, as the format wants: be(1, 4) adds 0, 0, 0,
    // 1.
    auto be = [&out](uint64_t v, int width) {
        for (int i = width - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
    };
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < depth; ++i) {
        offsets.push_back(uint32_t(out.size()));
        // An array of one element, followed by the 4-byte index of the object it holds. Normally
        // that is the next array; with cycle set it is object 0, so the first array holds itself.
        out.push_back(0xA1);
        be(cycle ? 0 : i + 1, 4);
    }
    offsets.push_back(uint32_t(out.size()));
    // The empty array that ends the chain; it has index depth, which the last nested array refers
    // to.
    out.push_back(0xA0);
    uint64_t table = out.size();
    for (uint32_t o : offsets) be(o, 4);
    // The closing 32 bytes: six zeros, the widths of offsets and references, then the object
    // count, the root's index and the start of the offset table. For depth 3 the objects start at
    // 8, 13, 18 and 23 and the table at 24.
    out.insert(out.end(), 6, 0);
    out.push_back(4);
    out.push_back(4);
    be(offsets.size(), 8);
    be(0, 8);
    be(table, 8);
    return out;
}

TEST_F(PlistTest, MalformedInputGivesNulloptNotACrash) {
    std::vector<uint8_t> truncatedBinary = Plist::toBinary(sampleTree());
    // The offset table and the trailer stand at the end of a binary list, so half a file has lost
    // them.
    truncatedBinary.resize(truncatedBinary.size() / 2);
    std::vector<uint8_t> badOffset = nestedBinary(3, false);
    // Steps back over the trailer to the low byte of the last offset, turning 23 into 255 in a
    // file of 72 bytes.
    badOffset[badOffset.size() - 32 - 1] = 0xFF;  // last offset points past the objects
    // Each array is properly closed, so only the depth can be the ground for refusing it.
    std::string deepXml = "<plist>";
    for (int i = 0; i < 2000; ++i) deepXml += "<array>";
    for (int i = 0; i < 2000; ++i) deepXml += "</array>";
    deepXml += "</plist>";

    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'g', 'a', 'r', 'b', 'a', 'g', 'e'},
        {'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2, 3},
        truncatedBinary,
        badOffset,
        nestedBinary(4, true),        // an array that holds itself
        nestedBinary(300000, false),  // deep enough to overflow libplist's recursive reader
        std::vector<uint8_t>(deepXml.begin(), deepXml.end()),
    };
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_FALSE(Plist::parse(cases[i])) << "case " << i;
    EXPECT_FALSE(Plist::parse(std::string("<plist><dict><key>a</key>")));
    EXPECT_FALSE(Plist::parse(std::string("<plist><array><string>a</string></dict></plist>")));

    // A downloaded binary plist whose dictionary key holds a NUL byte once aborted the process inside libplist.
    std::ifstream nulKey(std::string(TOLVARN_SOURCE_DIR) + "/tests/data/plist_nul_key.bplist", std::ios::binary);
    // Without this a missing file would give empty bytes, which parse refuses anyway, and the test
    // would pass unnoticed.
    ASSERT_TRUE(nulKey);
    std::vector<uint8_t> nulKeyBytes((std::istreambuf_iterator<char>(nulKey)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(Plist::parse(nulKeyBytes));

    // Shows that the hand-written bytes form a valid list, so the deep one above is refused for
    // its depth and not for its layout.
    std::optional<Value> shallow = Plist::parse(nestedBinary(100, false));
    ASSERT_TRUE(shallow);
    EXPECT_EQ(shallow->getType(), Value::Type::Vector);
}

std::string repeated(std::string_view unit, size_t n) {
    std::string out;
    out.reserve(unit.size() * n);
    for (size_t i = 0; i < n; ++i) out += unit;
    return out;
}

// The kept files are compressed: a save of 200,000 nested arrays, and a save and a downloaded sheet whose
// arrays hid behind "<?>", which the nesting check once read as an unfinished instruction and libplist as a
// whole one.
std::string gunzippedFixture(const std::string& name) {
    // A missing file gives an empty string, and a damaged one ends the loop early with short text;
    // the caller's size check catches both.
    gzFile in = gzopen((std::string(TOLVARN_SOURCE_DIR) + "/tests/data/" + name).c_str(), "rb");
    if (!in) return {};
    std::string text;
    char buffer[65536];
    for (int n; (n = gzread(in, buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<size_t>(n));
    gzclose(in);
    return text;
}

// libplist's XML reader builds and frees its tree one recursion per level and crashed at every start on
// these; the nesting is now refused before it reads, whatever the file hides its levels behind.
TEST_F(PlistTest, DeeplyNestedXmlIsRefusedBeforeLibplistReadsIt) {
    for (const char* fixture : {"plist_deep_nesting.xml.gz", "plist_hidden_instruction_save.xml.gz",
                                "plist_hidden_instruction_sheet.plist.gz"}) {
        const std::string deep = gunzippedFixture(fixture);
        ASSERT_GT(deep.size(), 1000000u) << fixture;
        EXPECT_FALSE(Plist::parse(deep)) << fixture;
    }

    constexpr size_t kDeep = 200000;
    const std::string head = "<plist version=\"1.0\">";
    struct Case {
        const char* what;
        std::string xml;
        // Whether parse has to return a value; the readable cases guard against a nesting check
        // that counts text which is not markup.
        bool readable;
    };
    // Several cases put a closing tag where it is only text: a simple count over "<array><!--
    // </array> -->" goes up and down and ends at zero, though 200,000 arrays are really open.
    const Case cases[] = {
        {"unclosed arrays", head + repeated("<array>", kDeep), false},
        {"closing tags hidden in comments", head + repeated("<array><!-- </array> -->", kDeep), false},
        {"closing tags hidden in quoted attributes", head + repeated("<array a=\"</array>\">", kDeep), false},
        {"closing tags hidden in CDATA", head + repeated("<array><![CDATA[</array>]]>", kDeep), false},
        {"arrays after an instruction that ends where it starts", head + "<?>" + repeated("<array>", kDeep), false},
        {"a tag whose single quotes libplist does not honour", head + "<array a='>" + repeated("<array>", kDeep) + "'>",
         false},
        {"a comment opened inside a double-quoted DOCTYPE",
         "<!DOCTYPE plist \"> <!-- \">" + head + repeated("<array>", kDeep) + "-->", false},
        {"an instruction's end inside double quotes", "<?xml a=\"?>\"?>" + head + repeated("<array>", kDeep), false},
        {"a DOCTYPE's subset ends at the first ]> outside quotes",
         "<!DOCTYPE plist [ \"]>\" ]>" + head + repeated("<array>", kDeep), false},
        {"CDATA is text only inside a value", head + "<![CDATA[" + repeated("<array>", 10) + "]]></plist>", false},
        {"arrays inside a comment are only text",
         head + "<!--" + repeated("<array>", kDeep) + "--><array/></plist>", true},
        {"a deep but allowed list", head + repeated("<array>", 500) + repeated("</array>", 500) + "</plist>", true},
        {"a sheet's prolog, comments and CDATA in values",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n" + head +
             "<dict><!-- <array> --><key>a</key><string>x<![CDATA[<array>]]><!-- <dict> --></string>"
             "<key>b</key><array/></dict></plist>",
         true},
        {"text after the root is never read", head + "<array></array><array>" + repeated("<array>", kDeep), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Plist::parse(c.xml).has_value(), c.readable) << c.what;
    }
}

TEST_F(ValueTest, ConversionsBetweenKinds) {
    EXPECT_EQ(Value("12").asInt(), 12);
    EXPECT_EQ(Value(" -7").asInt(), -7);
    EXPECT_EQ(Value("2.9").asInt(), 2);
    // Text in exponent form is read as a whole number; stopping at the first non-digit would give
    // 1.
    EXPECT_EQ(Value("1e3").asInt(), 1000);
    EXPECT_EQ(Value("abc").asInt(), 0);
    EXPECT_EQ(Value("99999999999999999999").asInt64(), INT64_MAX);
    EXPECT_EQ(Value(true).asInt(), 1);
    EXPECT_EQ(Value(1e300).asInt(), INT_MAX);  // clamped, never undefined
    EXPECT_EQ(Value(-1e300).asInt64(), INT64_MIN);
    EXPECT_EQ(Value(std::nan("")).asInt64(), 0);
    // Clamped as well: merely keeping the low 32 bits of 5,000,000,000 would give 705,032,704.
    EXPECT_EQ(Value(int64_t{5000000000}).asInt(), INT_MAX);
    EXPECT_DOUBLE_EQ(Value("0.25").asDouble(), 0.25);
    EXPECT_FLOAT_EQ(Value(3).asFloat(), 3.0f);

    EXPECT_TRUE(Value("true").asBool());
    EXPECT_TRUE(Value("YES").asBool());
    EXPECT_TRUE(Value("2").asBool());
    EXPECT_FALSE(Value("false").asBool());
    EXPECT_FALSE(Value("0").asBool());
    EXPECT_FALSE(Value("").asBool());
    EXPECT_TRUE(Value(0.5).asBool());

    EXPECT_EQ(Value(-42).asString(), "-42");
    EXPECT_EQ(Value(0.1).asString(), "0.1");
    EXPECT_EQ(Value(false).asString(), "false");
    EXPECT_EQ(Value().asString(), "");
    EXPECT_TRUE(Value(3).asValueMap().empty());
    // Equality compares the kind as well as the number. The round-trip tests lean on this, since
    // an integer that came back as a real would otherwise go unseen.
    EXPECT_NE(Value(1), Value(1.0));
}

TEST_F(ValueTest, AssigningFromOwnChildKeepsTheChild) {
    Value v(ValueMap{{"inner", Value(ValueVector{Value("a"), Value("b")})}});
    // The right side lives inside v itself, so the assignment must take the child over before it
    // releases the old map; the move from an element two lines below needs the same care.
    v = v.asValueMap()["inner"];
    ASSERT_EQ(v.getType(), Value::Type::Vector);
    EXPECT_EQ(v.asValueVector()[1], Value("b"));
    v = std::move(v.asValueVector()[0]);
    EXPECT_EQ(v, Value("a"));

    Value scalar(5);
    // The 5 is given up for an empty map, which then takes the new entry.
    scalar.asValueMap()["k"] = Value(1);  // the mutable accessor turns it into a map
    EXPECT_EQ(scalar.getType(), Value::Type::Map);
}

}  // namespace
