#include "content/message_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "content/charset.h"

namespace plexore::content {
namespace {

TEST(Charset, EciDesignatorsNameTheirSets) {
    struct Case {
        int designator;
        const char* name;  // nullptr: no set to convert from
    };
    const Case cases[] = {{0, "CP437"},   {1, "ISO-8859-1"}, {3, "ISO-8859-1"}, {7, "ISO-8859-5"},
                          {14, nullptr},  {19, nullptr},     {20, "SHIFT_JIS"}, {25, "UTF-16BE"},
                          {26, "UTF-8"},  {35, "UTF-32LE"},  {36, nullptr},     {170, nullptr},
                          {899, nullptr}, {-1, nullptr},     {810900, nullptr}};
    for (const Case& c : cases) {
        const char* name = eciCharset(c.designator);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << c.designator;
        } else {
            ASSERT_NE(name, nullptr) << c.designator;
            EXPECT_STREQ(name, c.name);
        }
    }
    // Every named set is one the converter knows (an empty text converts whenever the set opens).
    for (int designator = 0; designator <= 35; ++designator) {
        std::string out;
        if (eciCharset(designator) != nullptr) {
            EXPECT_TRUE(appendAsUtf8(eciCharset(designator), "", out)) << designator;
        }
    }
}

TEST(Charset, ConvertsOrRefuses) {
    struct Case {
        const char* charset;
        std::string bytes;
        bool ok;
        std::string utf8;
    };
    const Case cases[] = {
        {"ISO-8859-1", "\xE9\xFF", true, "\xC3\xA9\xC3\xBF"},
        {"ISO-8859-5", "\xB6", true, "\xD0\x96"},
        {"SHIFT_JIS", "\x82\xA0", true, "\xE3\x81\x82"},  // HIRAGANA LETTER A
        {"UTF-16BE", std::string("\0A\x04\x16", 4), true, "A\xD0\x96"},
        {"UTF-8", std::string("a\0b", 3), true, std::string("a\0b", 3)},
        {"UTF-8", "\xC3", false, ""},                   // a character cut off
        {"UTF-8", "\xFF", false, ""},                   // never valid
        {"UTF-16BE", std::string("\0", 1), false, ""},  // half a unit
        {"ISO-8859-3", "\xA5", false, ""},              // unassigned in the set
        {"NO-SUCH-SET", "A", false, ""},
        {nullptr, "A", false, ""},
    };
    for (const Case& c : cases) {
        std::string out = "kept";
        EXPECT_EQ(appendAsUtf8(c.charset, c.bytes, out), c.ok) << (c.charset ? c.charset : "null");
        EXPECT_EQ(out, "kept" + c.utf8);
    }
    // Longer than the converter's working buffer.
    std::string out;
    ASSERT_TRUE(appendAsUtf8("ISO-8859-1", std::string(5000, '\xE9'), out));
    EXPECT_EQ(out.size(), 10000u);
}

TEST(MessageBuilder, WithoutEciBytesStayAsTheyAre) {
    MessageBuilder message;
    message.data(std::string_view("A\0\xE9", 3));
    message.binary(0xC3);
    message.binary(0x0A);
    message.literal("Number $$$ ");
    message.digits("12");
    message.literal("$$$\r");
    message.fnc1();
    message.data('B');
    const RenderedMessage rendered = message.render(3999);
    EXPECT_EQ(rendered.status, RenderStatus::Ok);
    EXPECT_EQ(rendered.bytes, std::string("A\0\xE9", 3) + "C30A" + "Number $$$ 12$$$\r\x1D" + "B");
    EXPECT_FALSE(rendered.gs1);
    EXPECT_FALSE(message.hasEci());
    EXPECT_EQ(message.size(), 3u + 2u + 17u + 1u);
    // The data form: binary bytes as they are, the digits without their frame.
    EXPECT_EQ(message.render(3999, RenderForm::Data).bytes, std::string("A\0\xE9\xC3\x0A"
                                                                        "12\x1D"
                                                                        "B",
                                                                        9));
}

TEST(MessageBuilder, LeadingFnc1MarksGs1) {
    MessageBuilder message;
    message.fnc1();
    message.data("01");
    message.fnc1();
    message.data("10");
    const RenderedMessage rendered = message.render(3999);
    EXPECT_TRUE(rendered.gs1);
    EXPECT_EQ(rendered.bytes,
              "01\x1D"
              "10");

    // An ECI before it is no data: the FNC1 still leads.
    MessageBuilder withEci;
    withEci.eci(26);
    withEci.fnc1();
    withEci.data("x");
    EXPECT_TRUE(withEci.render(3999).gs1);
}

TEST(MessageBuilder, WithEciEveryRunIsConverted) {
    MessageBuilder message;
    message.data(0xE9);  // ISO-8859-1 before the first ECI
    message.eci(7);
    message.data(0xB6);
    message.binary(0xB7);  // byte compaction is data like any other under an ECI
    message.literal("|");
    message.eci(25);
    // A UTF-16 unit split between pieces converts as one run.
    message.data(0x04);
    message.binary(0x16);
    message.fnc1();
    message.eci(3);
    message.data(0xE9);
    const RenderedMessage rendered = message.render(3999);
    ASSERT_EQ(rendered.status, RenderStatus::Ok);
    EXPECT_EQ(rendered.bytes, "\xC3\xA9\xD0\x96\xD0\x97|\xD0\x96\x1D\xC3\xA9");
    EXPECT_TRUE(message.hasEci());
    // The same runs convert in the data form; only the literal text is left out.
    EXPECT_EQ(message.render(3999, RenderForm::Data).bytes, "\xC3\xA9\xD0\x96\xD0\x97\xD0\x96\x1D\xC3\xA9");
}

TEST(MessageBuilder, DataUnderAnEciOfNoCharacterSetStaysUnconverted) {
    // Binary data, a general-purpose and a user-defined interpretation: the whole message comes as
    // its bytes, the runs in a known set too, byte compaction not as hexadecimal digits.
    for (const int designator : {899, 900, 810900}) {
        MessageBuilder message;
        message.data(0xE9);
        message.eci(7);
        message.data(0xB6);
        message.literal("|");
        message.eci(designator);
        message.binary(0xFF);
        message.digits("12");
        const RenderedMessage rendered = message.render(3999);
        ASSERT_EQ(rendered.status, RenderStatus::Ok) << designator;
        EXPECT_TRUE(rendered.unconverted);
        EXPECT_EQ(rendered.bytes,
                  "\xE9\xB6|\xFF"
                  "12");
        EXPECT_EQ(message.render(3999, RenderForm::Data).bytes,
                  "\xE9\xB6\xFF"
                  "12");
    }
    // Converted messages and messages without ECI say they are not.
    MessageBuilder converted;
    converted.eci(7);
    converted.data(0xB6);
    EXPECT_FALSE(converted.render(3999).unconverted);
    MessageBuilder plain;
    plain.binary(0xFF);
    EXPECT_FALSE(plain.render(3999).unconverted);
    EXPECT_EQ(plain.render(3999).bytes, "FF");
}

TEST(MessageBuilder, RefusesWhatItCannotRender) {
    MessageBuilder invalid;
    invalid.eci(26);
    invalid.data(0xC3);  // a character cut off
    EXPECT_EQ(invalid.render(3999).status, RenderStatus::ConversionFailed);
    EXPECT_EQ(invalid.render(3999).bytes, "");

    // An ECI with no data after it names nothing to convert.
    MessageBuilder trailing;
    trailing.data('A');
    trailing.eci(899);
    EXPECT_EQ(trailing.render(3999).status, RenderStatus::Ok);

    MessageBuilder grows;
    grows.eci(3);
    grows.data(std::string(2000, '\xE9'));  // 4000 bytes of UTF-8
    EXPECT_EQ(grows.render(4000).status, RenderStatus::Ok);
    EXPECT_EQ(grows.render(3999).status, RenderStatus::TooLong);
    EXPECT_EQ(grows.render(3999).bytes, "");

    grows.clear();
    EXPECT_EQ(grows.size(), 0u);
    EXPECT_FALSE(grows.hasEci());
    EXPECT_EQ(grows.render(0).bytes, "");
}

}  // namespace
}  // namespace plexore::content
