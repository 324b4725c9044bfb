/*
 * Tests the text forms of rib features, the INI-style settings file that stores them, and the
 * short and long wordings built from them. Parsing is checked both for what it accepts and for the
 * error text it raises. The file tests write features, compare the exact bytes written, and read
 * them back. They also show that any unusable file reads back as no features at all. The d_box
 * fixture supplies a full feature set, whose written form appears in WritesWhatItReadsBack.
 */
#include "rib_settings.h"

#include "file_io.h"
#include "rib_fixtures.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::HasSubstr;

namespace {

using test::d_box;

} // namespace

// A thickness alone gives a range of 0-100 %. A comma works as the decimal point, and mm and %
// units and surrounding spaces are dropped.
TEST(RibFeatureText, ReadsTheShortForms) {
    EXPECT_EQ(parse_sheeting_text("1.5"), (RibSheeting{1.5, 0.0, 100.0}));
    EXPECT_EQ(parse_sheeting_text("1,5:0-30"), (RibSheeting{1.5, 0.0, 30.0}));
    EXPECT_EQ(parse_sheeting_text(" 2mm : 10% - 60% "), (RibSheeting{2.0, 10.0, 60.0}));
    // Parsing checks only the form of the text, not the sign, so a negative thickness is kept for
    // the later cut check to refuse.
    EXPECT_EQ(parse_sheeting_text("-1:0-30").thickness_mm, -1.0); // read as written, refused later

    // A position written with % sets the second field true. Without % (plain or with mm) it is
    // false, and the size separator x may be upper case.
    EXPECT_EQ(parse_spar_text("25%:6x6:top"), (RibSpar{25.0, true, 6.0, 6.0, RibFace::Top}));
    EXPECT_EQ(parse_spar_text("40:6X3:bottom"), (RibSpar{40.0, false, 6.0, 3.0, RibFace::Bottom}));
    EXPECT_EQ(parse_spar_text("40.5mm:3,2x4mm:top"), (RibSpar{40.5, false, 3.2, 4.0, RibFace::Top}));

    // The second argument only names the stock in the error. A bare number or mm is read, while cm
    // throws below.
    EXPECT_EQ(parse_stock_text("5", "listwa natarcia"), 5.0);
    EXPECT_EQ(parse_stock_text("12.5 mm", "listwa splywu"), 12.5);
}

TEST(RibFeatureText, RefusesWithTheTextAndAnExample) {
    // Refused are: empty text, a non-number, a range without a hyphen, an extra field, and a
    // non-number or nothing on either side of the hyphen.
    for (const char *text : {"", "abc", "1.5:30", "1.5:0-30:7", "1.5:a-30", "1.5:0-"}) {
        try {
            parse_sheeting_text(text);
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const RibFeatureTextError &error) {
            // Each message quotes the rejected text; for sheeting it also gives the accepted
            // example forms.
            EXPECT_THAT(error.what(), HasSubstr(std::string("Bledne poszycie \"") + text + "\""));
            EXPECT_THAT(error.what(), HasSubstr("np. 1.5 albo 1.5:0-30"));
        }
    }
    // Refused are: a missing face, an unknown face word, a size without x, a non-numeric position
    // or size, and a doubled %.
    for (const char *text :
         {"25%:6x6", "25%:6x6:up", "25%:6:top", "a:6x6:top", "25%%:6x6:top", "25%:6xb:top"}) {
        try {
            parse_spar_text(text);
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const RibFeatureTextError &error) {
            EXPECT_THAT(error.what(), HasSubstr(std::string("Bledny dzwigar \"") + text + "\""));
        }
    }
    EXPECT_THROW(parse_stock_text("5 cm", "listwa natarcia"), RibFeatureTextError);
}

TEST(RibSettingsFile, WritesWhatItReadsBack) {
    test::TempDir dir;
    const auto file = dir / kRibSettingsFileName;
    // The added spar has a millimetre position and fractional sizes, so the written file shows
    // them without % and without trailing zeros.
    RibFeatures features = d_box();
    features.spars.push_back({40.125, false, 3.0, 2.5, RibFace::Bottom});
    write_rib_settings(file, features);
    // Keys come in a fixed order, spars are numbered from 1 in vector order, and the text ends
    // with a native line ending.
    EXPECT_EQ(test::read_file(file),
              join_lines_native({"[rib]", "sheeting_top = 1.5:0-30", "sheeting_bottom = 1.5:0-30",
                                 "le_stock = 5", "te_stock = 15", "spar_1 = 25%:6x6:top",
                                 "spar_2 = 25%:6x6:bottom", "spar_3 = 40.125:3x2.5:bottom", ""}));
    EXPECT_EQ(read_rib_settings(file), features);

    // No features: an empty section, and back to no features.
    write_rib_settings(file, {});
    EXPECT_EQ(test::read_file(file), join_lines_native({"[rib]", ""}));
    EXPECT_FALSE(has_rib_features(read_rib_settings(file)));
}

TEST(RibSettingsFile, AnythingUnusableGivesNoFeatures) {
    test::TempDir dir;
    const auto file = dir / kRibSettingsFileName;
    // A path that does not exist reads as default features rather than throwing.
    EXPECT_EQ(read_rib_settings(file), RibFeatures{}) << "missing";

    // The hand-written case shows that comments, a key in other letter case, a colon separator and
    // non-consecutive spar numbers are accepted. In each other case, one bad line discards the
    // whole file.
    struct Case {
        const char *what;
        std::string content;
        bool has_features;
    } cases[] = {
        {"hand-written", "# D-box\n[rib]\nTE_stock: 15\nspar_10 = 60%:3x3:top\nspar_2 = 25%:6x6:top\n", true},
        {"another section only", "[other]\nx = 1\n", false},
        {"value that does not read", "[rib]\nle_stock = 5\nsheeting_top = thick\n", false},
        {"value that cannot be cut", "[rib]\nle_stock = 5\nte_stock = -15\n", false},
        {"unknown key", "[rib]\nle_stock = 5\nwing = big\n", false},
        {"spar key without a number", "[rib]\nspar_x = 25%:6x6:top\n", false},
        {"not INI", "[rib]\nle_stock = 5\njunk\n", false},
        {"not UTF-8", "[rib]\nle_stock = 5\n# \xFF\n", false},
    };
    for (const Case &c : cases) {
        test::write_file(file, c.content);
        EXPECT_EQ(has_rib_features(read_rib_settings(file)), c.has_features) << c.what;
    }
    // Spars come in the order of their numbers, not of their keys' text.
    test::write_file(file, cases[0].content);
    const RibFeatures hand_written = read_rib_settings(file);
    ASSERT_EQ(hand_written.spars.size(), 2u);
    EXPECT_EQ(hand_written.spars[0].position, 25.0);
    EXPECT_EQ(hand_written.spars[1].position, 60.0);

    std::filesystem::remove(file);
    // A directory at the file's path must also read as no features rather than as an error.
    std::filesystem::create_directory(file);
    EXPECT_EQ(read_rib_settings(file), RibFeatures{}) << "a folder in the file's place";
}

TEST(RibFeatureSummaries, NameEveryChosenFeature) {
    const auto with = [](auto change) {
        RibFeatures features;
        change(features);
        return features;
    };
    struct Case {
        RibFeatures features;
        const char *summary;
        const char *description;
    } cases[] = {
        {{}, "", ""},
        {d_box(), "poszycie 1.5/1.5 mm 0-30 %, 2 dzwigary, listwy 5/15 mm",
         "Zebro: poszycie gorne 1.5 mm (0-30 %), poszycie dolne 1.5 mm (0-30 %), dzwigar gorny 6x6 mm przy "
         "25 %, "
         "dzwigar dolny 6x6 mm przy 25 %, listwa natarcia 5 mm, listwa splywu 15 mm."},
        {with([](RibFeatures &f) {
             // A sheeting running to 100 % is shown without a range. The two sides differ, so the
             // summary names top and bottom separately.
             f.top_sheeting = {1.5, 0, 100};
             f.bottom_sheeting = {1, 0, 40};
         }),
         "poszycie gora 1.5 mm, dol 1 mm 0-40 %",
         "Zebro: poszycie gorne 1.5 mm, poszycie dolne 1 mm (0-40 %)."},
        {with([](RibFeatures &f) {
             // With five spars the count takes its plural form. A null description skips the long
             // wording check.
             f.spars.assign(5, RibSpar{40, false, 3, 3, RibFace::Bottom});
             f.te_stock_mm = 8;
         }),
         "5 dzwigarow, listwa splywu 8 mm", nullptr},
        {with([](RibFeatures &f) {
             // A position without % is worded in millimetres, "przy 40 mm", in the description.
             f.spars = {{40, false, 3, 3, RibFace::Bottom}};
             f.le_stock_mm = 3;
         }),
         "1 dzwigar, listwa natarcia 3 mm", "Zebro: dzwigar dolny 3x3 mm przy 40 mm, listwa natarcia 3 mm."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rib_features_summary(c.features), c.summary);
        if (c.description) {
            EXPECT_EQ(rib_features_description(c.features), c.description);
        }
    }
}
