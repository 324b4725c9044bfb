/*
 * Checks the two-profile series preview first as pure drawing code, then through a shown
 * TwoProfilesSeriesDialog with real widgets. The pure tests call build_series_preview with a view
 * given as width, offset and height, and read back its display list and scroll height. The layout
 * they rely on puts member k in a 95-pixel slot starting at 8 + 103 k, so a series of n members
 * scrolls over 16 + 103 n pixels. A SeriesMemberCache passed from call to call keeps blended
 * members across scroll positions. The dialog tests drive the widgets by keys, focus, wheel events
 * and the scrollbar, then read the canvas's display list, the messages recorded by the scripted
 * interaction and the dialog's result.
 */
#include "gui/canvas/display_list_canvas.h"
#include "gui/canvas/series_preview.h"
#include "gui/dialogs/two_profiles_series_dialog.h"
#include "profile_fixtures.h"
#include "scripted_interaction.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::ElementsAre;

namespace {

using test::abc_library;
using test::primitives_of;
using test::section;
using test::texts_of;

// Owns a scripted interaction and a dialog built over it, shown and exposed so the preview canvas
// has its real size before any test reads it; ui is declared before dialog, so it is constructed
// first and the reference passed to the dialog's constructor refers to a live object.
struct ShownDialog {
    test::ScriptedInteraction ui;
    TwoProfilesSeriesDialog dialog;
    explicit ShownDialog(std::optional<std::int64_t> selected = std::nullopt,
                         std::vector<AirfoilProfile> profiles = abc_library())
        : dialog(nullptr, ui, std::move(profiles), selected) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    const DisplayList &preview() const { return dialog.preview_canvas->display_list(); }
    void type_count(const QString &text) {
        dialog.count_field->clear();
        // Clears the field, then types key by key so the field sees the edits as keystrokes; the
        // redraw test shows that setText alone leaves the preview as it was.
        QTest::keyClicks(dialog.count_field, text);
    }
    void wheel(int delta) {
        // Builds a vertical wheel event at a point inside the canvas and sends it directly, so it
        // is handled before this returns; 120 is one notch, and a negative delta scrolls down.
        const QPointF at(20, 20);
        QWheelEvent event(at, dialog.preview_canvas->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(dialog.preview_canvas, &event);
    }
};

} // namespace

// ---- the pure preview ------------------------------------------------------------------------

TEST(SeriesPreview, FiveMembersInTheirSlotsColoursAndLabels) {
    const auto profiles = abc_library();
    SeriesMemberCache cache;
    // The view is 400 wide, starts at 0 and is 600 high, which covers all five slots: 16 + 103 × 5
    // = 531 pixels.
    const SeriesPreview preview = build_series_preview(profiles[0], profiles[1], 5, {400, 0, 600}, cache);

    EXPECT_EQ(preview.scroll_height, 531.0);
    EXPECT_THAT(texts_of(preview.list), ElementsAre("#1 A", "#2 Profil przejsciowy", "#3 Profil przejsciowy",
                                                    "#4 Profil przejsciowy", "#5 B"));
    const auto lines = primitives_of<PolylinePrimitive>(preview.list);
    ASSERT_EQ(lines.size(), 5u);
    std::vector<std::string> colors;
    for (const auto &line : lines) {
        colors.push_back(line.color);
        EXPECT_EQ(line.width, 1.8);
    }
    // The two ends take their own colours, and every member in between shares one.
    EXPECT_THAT(colors, ElementsAre("#1f4c99", "#d97706", "#d97706", "#d97706", "#a33b3b"));
    for (std::size_t k = 0; k < 5; ++k) {
        const auto label = primitives_of<TextPrimitive>(preview.list)[k];
        EXPECT_EQ(label.color, colors[k]);
        EXPECT_EQ(label.x, 22.0);
        // Each label sits 6 pixels below its slot's top, so member 2 is at 8 + 206 + 6 = 220.
        EXPECT_EQ(label.y, 8 + 103.0 * k + 6);
    }

    // Slot k spans 8 + 103 k to 95 below it, 16 pixels in from both sides.
    const auto &slot = std::get<RectanglePrimitive>(preview.list[3 * 3]);
    EXPECT_EQ(slot.x1, 16.0);
    EXPECT_EQ(slot.x2, 384.0);
    EXPECT_EQ(slot.y1, 317.0);
    EXPECT_EQ(slot.y2, 412.0);
    EXPECT_EQ(slot.outline, "#e5e7eb");
    EXPECT_EQ(slot.width, 1.0);
}

TEST(SeriesPreview, OutlineIsCentredUprightAndFittedInItsSlot) {
    // A slab 1 long and 0.2 thick keeps its extent through blending. In a 400-pixel-wide slot the
    // 51-pixel height limits the scale to 255, so it is 255 pixels wide, centred in the 344
    // pixels between the inner pads, and 51 pixels high, 22 below the slot's top.
    const AirfoilProfile slab{1, "S", {{1, 0.1}, {0, 0.1}}, {{0, -0.1}, {1, -0.1}}};
    SeriesMemberCache cache;
    const SeriesPreview preview = build_series_preview(slab, slab, 2, {400, 0, 400}, cache);
    const auto second = primitives_of<PolylinePrimitive>(preview.list)[1];
    double min_x = 1e9, max_x = -1e9, min_y = 1e9, max_y = -1e9;
    for (const auto &[x, y] : second.points) {
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
    }
    const double top = 8 + 103;
    // The inner pad is (400 - 344) / 2 = 28, so the left edge is 28 + (344 - 255) / 2 = 72.5 and
    // the right edge is 72.5 + 255.
    EXPECT_NEAR(min_x, 72.5, 1e-9);
    EXPECT_NEAR(max_x, 327.5, 1e-9);
    EXPECT_NEAR(min_y, top + 22, 1e-9);
    EXPECT_NEAR(max_y, top + 73, 1e-9);
    // The outline starts on the upper surface, which is drawn at the top of the fitted box.
    EXPECT_NEAR(second.points[1].second, top + 22, 1e-9);
    // The upper surface starts at x = 1, the trailing edge, which lands on the right side of the
    // box.
    EXPECT_NEAR(second.points.front().first, 327.5, 1e-9);
}

TEST(SeriesPreview, DrawsOnlyTheMembersInViewOfAHugeSeries) {
    const auto profiles = abc_library();
    SeriesMemberCache cache;
    const long long count = 1'000'000;
    // The view starts 50 pixels into slot 500000 and is 300 pixels high.
    const double top = 8 + 103.0 * 500000 + 50;
    // The view covers pixels 50 to 350 measured from slot 500000. The 0-based slots 500000 to
    // 500003 start at 0, 103, 206 and 309 from there, which gives labels #500001 to #500004.
    const SeriesPreview middle =
        build_series_preview(profiles[0], profiles[1], count, {400, top, 300}, cache);
    EXPECT_EQ(middle.scroll_height, 16 + 103.0 * count);
    EXPECT_THAT(texts_of(middle.list),
                ElementsAre("#500001 Profil przejsciowy", "#500002 Profil przejsciowy",
                            "#500003 Profil przejsciowy", "#500004 Profil przejsciowy"));

    // Scrolled to the end, the view begins 189 pixels above the last slot's top. The 0-based slot
    // 999997 spans from 206 to 111 above it, so it still overlaps the view.
    const double end = middle.scroll_height - 300;
    const SeriesPreview last = build_series_preview(profiles[0], profiles[1], count, {400, end, 300}, cache);
    EXPECT_THAT(texts_of(last.list),
                ElementsAre("#999998 Profil przejsciowy", "#999999 Profil przejsciowy", "#1000000 B"));
    EXPECT_EQ(primitives_of<PolylinePrimitive>(last.list).back().color, "#a33b3b");

    // The largest count that can be typed: its end is reached without overflow; past the end
    // nothing is in view.
    const MemberRange end_of_largest =
        visible_series_members(LLONG_MAX, series_scroll_height(LLONG_MAX) - 400, 400);
    EXPECT_EQ(end_of_largest.last, LLONG_MAX - 1);
    EXPECT_LE(end_of_largest.first, end_of_largest.last);
    // A view far below the region, at 1e30 for the largest count or at 1e6 for a three-member
    // series of 325 pixels, yields an empty range with first above last.
    for (const auto &[count, top] : {std::pair{LLONG_MAX, 1e30}, std::pair{3LL, 1e6}}) {
        const MemberRange none = visible_series_members(count, top, 400);
        EXPECT_GT(none.first, none.last);
    }
}

TEST(SeriesPreview, CacheReusesMembersAndForgetsThemWhenAProfileChanges) {
    auto profiles = abc_library();
    SeriesMemberCache cache;
    // The view from 0 to 400 meets slots 0 to 3, whose tops are at 8, 111, 214 and 317.
    build_series_preview(profiles[0], profiles[1], 1000, {400, 0, 400}, cache);
    EXPECT_EQ(cache.blend_count(), 4u); // members 0 to 3

    // Scrolling blends only the members that come into view.
    build_series_preview(profiles[0], profiles[1], 1000, {400, 10, 400}, cache);
    EXPECT_EQ(cache.blend_count(), 4u);
    // The view from 123 to 523 drops slot 0, which ends at 103, and meets slot 5, whose top is
    // exactly 523; members 4 and 5 are the two new blends.
    build_series_preview(profiles[0], profiles[1], 1000, {400, 123, 400}, cache); // members 1 to 5
    EXPECT_EQ(cache.blend_count(), 6u);

    // The same names with another shape must not show the old, cached shapes.
    profiles[1].upper[1].y = 0.3;
    const auto changed = build_series_preview(profiles[0], profiles[1], 1000, {400, 123, 400}, cache);
    SeriesMemberCache fresh;
    const auto expected = build_series_preview(profiles[0], profiles[1], 1000, {400, 123, 400}, fresh);
    const auto changed_lines = primitives_of<PolylinePrimitive>(changed.list),
               expected_lines = primitives_of<PolylinePrimitive>(expected.list);
    ASSERT_EQ(changed_lines.size(), expected_lines.size());
    for (std::size_t i = 0; i < changed_lines.size(); ++i) {
        EXPECT_EQ(changed_lines[i].points, expected_lines[i].points);
    }
}

TEST(SeriesPreview, CountTextReadsAsAWholeNumberOfAtLeastTwo) {
    // Surrounding spaces and a leading plus are accepted; text that is not a whole number, empty
    // text and values below 2 all give 2.
    const std::pair<const char *, long long> cases[] = {
        {"5", 5}, {" 7 ", 7}, {"abc", 2}, {"1", 2}, {"0", 2}, {"-4", 2}, {"5,0", 2}, {"", 2}, {"+3", 3},
    };
    for (const auto &[text, count] : cases) {
        EXPECT_EQ(preview_member_count(text), count) << '"' << text << '"';
    }
}

// ---- the dialog ------------------------------------------------------------------------------

TEST(TwoProfilesSeriesDialog, OpensWithTheSelectedProfileFirstAndTheFormDefaults) {
    struct Case {
        std::optional<std::int64_t> selected;
        const char *first;
        const char *last;
    };
    // Selected id 2 puts B first and A last, while no selection, id 1 and the unknown id 99 all
    // give A then B.
    for (const Case &c :
         {Case{2, "B", "A"}, Case{std::nullopt, "A", "B"}, Case{1, "A", "B"}, Case{99, "A", "B"}}) {
        ShownDialog shown(c.selected);
        const auto &dialog = shown.dialog;
        EXPECT_EQ(dialog.first_combo->currentText(), c.first);
        EXPECT_EQ(dialog.last_combo->currentText(), c.last);
        EXPECT_FALSE(dialog.first_combo->isEditable());
        EXPECT_EQ(dialog.count_field->text(), "5");
        EXPECT_EQ(dialog.first_chord_field->text(), "200");
        EXPECT_EQ(dialog.last_chord_field->text(), "100");
        EXPECT_EQ(dialog.windowTitle(), "Generuj serie z dwoch profili");
        EXPECT_EQ(texts_of(shown.preview()).front(), std::string("#1 ") + c.first);
    }
    // With a single profile both selectors show it.
    ShownDialog single(std::nullopt, {section(4, "Solo", 0.1)});
    EXPECT_EQ(single.dialog.last_combo->currentText(), "Solo");
}

TEST(TwoProfilesSeriesDialog, ScrollRegionFollowsTheCountAndTheScrollbarScrollsTheCanvas) {
    ShownDialog shown;
    auto &dialog = shown.dialog;
    // At this starting size the canvas is shorter than the five-member region, so the scrollbar's
    // maximum is the difference between the two.
    EXPECT_EQ(dialog.size(), QSize(900, 360));
    const int view = dialog.preview_canvas->height();
    ASSERT_LT(view, 531);
    EXPECT_EQ(dialog.preview_scroll_height(), 531.0);
    EXPECT_EQ(dialog.preview_scrollbar->maximum(), 531 - view);

    // At the scrollbar's end, the dialog's offset and the canvas's offset agree and the last
    // member is drawn.
    dialog.preview_scrollbar->setValue(dialog.preview_scrollbar->maximum());
    EXPECT_EQ(dialog.preview_offset(), 531.0 - view);
    EXPECT_EQ(dialog.preview_canvas->vertical_offset(), 531.0 - view);
    EXPECT_EQ(texts_of(shown.preview()).back(), "#5 B");

    // A shorter series pulls the view back inside its region.
    shown.type_count("2");
    // With two members the region is 16 + 206 = 222 pixels, and the offset is clamped to the new
    // maximum, or to 0 when the view is taller.
    EXPECT_EQ(dialog.preview_scroll_height(), 222.0);
    EXPECT_EQ(dialog.preview_offset(), std::max(0.0, 222.0 - view));
}

TEST(TwoProfilesSeriesDialog, WheelScrollsByOneUnitWithinTheRegion) {
    ShownDialog shown;
    auto &dialog = shown.dialog;
    // One notch down moves the view by 20 pixels and the scrollbar follows; a zero delta moves
    // nothing, and three notches up from 40 stop at 0 rather than at -20.
    shown.wheel(-120);
    EXPECT_EQ(dialog.preview_offset(), 20.0);
    EXPECT_EQ(dialog.preview_scrollbar->value(), 20);
    shown.wheel(-120);
    shown.wheel(0);
    EXPECT_EQ(dialog.preview_offset(), 40.0);
    shown.wheel(120);
    shown.wheel(120);
    shown.wheel(120);
    EXPECT_EQ(dialog.preview_offset(), 0.0);
}

TEST(TwoProfilesSeriesDialog, RedrawsOnCountKeysFocusLossSelectorsAndResizeButNotOnChords) {
    ShownDialog shown;
    auto &dialog = shown.dialog;

    // Each typed key redraws, so 7 members give a region of 16 + 721 = 737 pixels.
    shown.type_count("7");
    EXPECT_EQ(dialog.preview_scroll_height(), 16 + 103.0 * 7);

    // Typing in a chord field leaves the preview as it was, even with a changed count pending.
    dialog.count_field->setText("9");
    QTest::keyClicks(dialog.first_chord_field, "150");
    QTest::keyClicks(dialog.last_chord_field, "80");
    EXPECT_EQ(dialog.preview_scroll_height(), 16 + 103.0 * 7);

    // Leaving the count field redraws.
    dialog.count_field->setFocus();
    dialog.first_chord_field->setFocus();
    EXPECT_EQ(dialog.preview_scroll_height(), 16 + 103.0 * 9);

    // Changing the last selector redraws with C as the last member, which is reached by scrolling
    // to the end.
    dialog.last_combo->setCurrentText("C");
    EXPECT_THAT(texts_of(shown.preview()), ::testing::Contains("#1 A"));
    dialog.preview_scrollbar->setValue(dialog.preview_scrollbar->maximum());
    EXPECT_EQ(texts_of(shown.preview()).back(), "#9 C");

    // Once the resize is processed, the slots follow the canvas's new width, ending 16 pixels in
    // from its right side.
    dialog.resize(1200, 500);
    QApplication::processEvents();
    const auto &slot = std::get<RectanglePrimitive>(shown.preview().front());
    EXPECT_EQ(slot.x2, dialog.preview_canvas->width() - 16.0);
}

TEST(TwoProfilesSeriesDialog, UnreadableOrSmallCountsPreviewTwoMembersAndAreRefusedOnGenerate) {
    // Each count here is unreadable or below 2: the preview still shows two members, A to B, while
    // Generate refuses it with a warning and leaves the dialog open without a result.
    const std::pair<const char *, const char *> cases[] = {
        {"abc", "Podaj poprawne liczby dla ilosci i cieciw."},
        {"5,0", "Podaj poprawne liczby dla ilosci i cieciw."},
        {"1", "Liczba profili musi byc co najmniej 2."},
        {"0", "Liczba profili musi byc co najmniej 2."},
        {"-4", "Liczba profili musi byc co najmniej 2."},
    };
    for (const auto &[count, message] : cases) {
        ShownDialog shown;
        shown.type_count(count);
        EXPECT_THAT(texts_of(shown.preview()), ElementsAre("#1 A", "#2 B")) << count;
        QTest::mouseClick(shown.dialog.generate_button, Qt::LeftButton);
        EXPECT_THAT(shown.ui.messages(),
                    ElementsAre(test::RecordedMessage{MessageKind::Warning, "Bledne dane", message}))
            << count;
        EXPECT_FALSE(shown.dialog.result);
        EXPECT_TRUE(shown.dialog.isVisible());
    }
}

TEST(TwoProfilesSeriesDialog, GenerateChecksTheNumbersInOrder) {
    struct Case {
        const char *count, *first, *last;
        const char *message; // nullptr: accepted
    };
    // The order of the cases shows the order of the checks. All three fields must parse before the
    // count or the chords are judged, so "abc" with a chord of 0 reports the parse error. A count
    // of 1 is refused before a chord of 0 is looked at, and only then must both chords be
    // positive. Chords accept a comma, surrounding spaces and an exponent, but not inf, nan or
    // 1e999.
    const Case cases[] = {
        {"5", "150,5", "100", nullptr},
        {" 12 ", " 200.25 ", "1e2", nullptr},
        {"5", "abc", "100", "Podaj poprawne liczby dla ilosci i cieciw."},
        {"5", "200", "", "Podaj poprawne liczby dla ilosci i cieciw."},
        {"5", "inf", "100", "Podaj poprawne liczby dla ilosci i cieciw."},
        {"5", "200", "nan", "Podaj poprawne liczby dla ilosci i cieciw."},
        {"5", "1e999", "100", "Podaj poprawne liczby dla ilosci i cieciw."},
        {"abc", "0", "100", "Podaj poprawne liczby dla ilosci i cieciw."},
        {"1", "0", "100", "Liczba profili musi byc co najmniej 2."},
        {"5", "0", "100", "Cieciwy musza byc wieksze od 0."},
        {"5", "200", "-1,5", "Cieciwy musza byc wieksze od 0."},
    };
    for (const Case &c : cases) {
        ShownDialog shown;
        auto &dialog = shown.dialog;
        dialog.count_field->setText(c.count);
        dialog.first_chord_field->setText(c.first);
        dialog.last_chord_field->setText(c.last);
        // Called directly rather than by a click; on success the dialog closes as accepted and
        // holds a result.
        dialog._on_generate();
        SCOPED_TRACE(std::string(c.count) + " / " + c.first + " / " + c.last);
        if (c.message == nullptr) {
            EXPECT_TRUE(shown.ui.messages().empty());
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.QDialog::result(), QDialog::Accepted);
            ASSERT_TRUE(dialog.result);
        } else {
            EXPECT_THAT(shown.ui.messages(),
                        ElementsAre(test::RecordedMessage{MessageKind::Warning, "Bledne dane", c.message}));
            EXPECT_FALSE(dialog.result);
        }
    }
    // Selected id 2 makes B first, so the result carries ids 2 then 1, the default count and last
    // chord, and the comma chord read as 150.5.
    ShownDialog shown(2);
    shown.dialog.first_chord_field->setText("150,5");
    shown.dialog._on_generate();
    ASSERT_TRUE(shown.dialog.result);
    EXPECT_EQ(shown.dialog.result->first_id, 2);
    EXPECT_EQ(shown.dialog.result->last_id, 1);
    EXPECT_EQ(shown.dialog.result->count, 5);
    EXPECT_EQ(shown.dialog.result->first_chord, 150.5);
    EXPECT_EQ(shown.dialog.result->last_chord, 100.0);
}

TEST(TwoProfilesSeriesDialog, GenerateNeedsTwoChosenProfilesWithIds) {
    // With no profiles both selectors are empty, the preview draws nothing and Generate warns.
    ShownDialog empty(std::nullopt, {});
    empty.dialog._on_generate();
    EXPECT_THAT(empty.ui.messages(),
                ElementsAre(test::RecordedMessage{MessageKind::Warning, "Brak danych",
                                                  "Wybierz pierwszy i ostatni profil."}));
    EXPECT_TRUE(empty.preview().empty());

    // A profile without an id can be chosen as the last one, but Generate refuses it with an error
    // and the dialog stays open.
    AirfoilProfile unsaved = section(0, "Nowy", 0.1);
    unsaved.id.reset();
    ShownDialog without_id(std::nullopt, {section(1, "A", 0.05), unsaved});
    without_id.dialog._on_generate();
    EXPECT_THAT(without_id.ui.messages(), ElementsAre(test::RecordedMessage{MessageKind::Error, "Blad",
                                                                            "Nieprawidlowy wybor profili."}));
    EXPECT_TRUE(without_id.dialog.isVisible());
}

TEST(TwoProfilesSeriesDialog, CancelClosesWithoutAResult) {
    ShownDialog shown;
    QTest::mouseClick(shown.dialog.cancel_button, Qt::LeftButton);
    EXPECT_FALSE(shown.dialog.isVisible());
    EXPECT_EQ(shown.dialog.QDialog::result(), QDialog::Rejected);
    EXPECT_FALSE(shown.dialog.result);
}

TEST(TwoProfilesSeriesDialog, ACountBeyondTheScrollbarsRangeStillReachesTheLastMember) {
    ShownDialog shown;
    auto &dialog = shown.dialog;
    // 103 × 99999999999999 pixels exceeds the range of int, so the scrollbar's range stops at
    // INT_MAX; setting it there must still show the last member, and one notch up must move the
    // view off the end.
    shown.type_count("99999999999999");
    EXPECT_EQ(dialog.preview_scroll_height(), 16 + 103.0 * 99999999999999.0);
    EXPECT_EQ(dialog.preview_scrollbar->maximum(), INT_MAX);
    dialog.preview_scrollbar->setValue(INT_MAX);
    EXPECT_EQ(texts_of(shown.preview()).back(), "#99999999999999 B");
    shown.wheel(120);
    EXPECT_LT(dialog.preview_offset(), dialog.preview_scroll_height() - dialog.preview_canvas->height());
}
