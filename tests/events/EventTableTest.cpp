#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/EventTable.h"
#include "fakes/FakeListView.h"

namespace tappadoo {
namespace {

class EventTableTest : public ::testing::Test {
protected:
    EventTableTest() { table.AttachList(&list); }

    ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
    FakeListView list;
    CEventTable table{scale};
};

CLICK_EVENT Click(int type, int x, int y, std::int64_t time) {
    return CLICK_EVENT{time, type, x, y};
}

struct PairCase {
    const char* name;
    CLICK_EVENT first;
    CLICK_EVENT second;
    bool secondStored;
};

TEST_F(EventTableTest, DropsOnlyARepeatOfTheLastEventWithin200Milliseconds) {
    const PairCase cases[] = {
        {"150 ms apart", Click(0, 3413, 12136, 10'000'000), Click(0, 3413, 12136, 11'500'000), false},
        {"250 ms apart", Click(0, 3413, 12136, 10'000'000), Click(0, 3413, 12136, 12'500'000), true},
        {"just under 200 ms", Click(0, 5, 5, 0), Click(0, 5, 5, 1'999'999), false},
        {"exactly 200 ms", Click(0, 5, 5, 0), Click(0, 5, 5, 2'000'000), true},
        {"same moment", Click(1, 5, 5, 700), Click(1, 5, 5, 700), false},
        {"left then right", Click(0, 5, 5, 0), Click(1, 5, 5, 1'000'000), true},
        {"one unit right", Click(0, 5, 5, 0), Click(0, 6, 5, 1'000'000), true},
        {"one unit down", Click(0, 5, 5, 0), Click(0, 5, 6, 1'000'000), true},
        {"earlier than the last", Click(0, 5, 5, 1'000'000), Click(0, 5, 5, 999'999), true},
        {"0 after -1", Click(0, 5, 5, -1), Click(0, 5, 5, 0), false},
        {"end markers", Click(2, 0, 0, 0), Click(2, 0, 0, 1), false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        table.Clear();
        table.AddEvent(c.first);
        table.AddEvent(c.second);
        const int expected = c.secondStored ? 2 : 1;
        EXPECT_EQ(table.Count(), expected);
        EXPECT_EQ(list.RowCount(), expected);
        CLICK_EVENT last;
        ASSERT_TRUE(table.GetEvent(expected - 1, &last));
        EXPECT_EQ(last, c.secondStored ? c.second : c.first);
    }
}

TEST_F(EventTableTest, ComparesWithTheLastEventOnly) {
    table.AddEvent(Click(0, 5, 5, 0));
    table.AddEvent(Click(1, 5, 5, 100'000));
    table.AddEvent(Click(0, 5, 5, 200'000));  // repeats the first, not the last
    EXPECT_EQ(table.Count(), 3);
}

TEST_F(EventTableTest, RowsShowNumberTimeTypeAndPixels) {
    table.AddEvent(Click(EVENT_LEFT_CLICK, 3413, 12136, 12'345'678));
    table.AddEvent(Click(EVENT_RIGHT_CLICK, 65500, 65474, 36'000'000'000));
    table.AddEvent(Click(7, 3413, 65474, 40'000'000'000));
    table.AddEvent(Click(EVENT_END, 3413, 12136, -1));

    const std::vector<std::vector<std::wstring>> rows = {
        {L"  1", L"00:00:01.234", L"LeftClick ", L"   99", L"  199"},
        {L"  2", L"01:00:00.000", L"RightClick", L" 1918", L" 1078"},
        {L"  3", L"01:06:40.000", L"", L"   99", L" 1078"},
        {L"  4", L"--:--:--.---", L"End", L" ", L" "},  // an end marker hides its coordinates
    };
    ASSERT_EQ(list.RowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.Row(i), rows[static_cast<std::size_t>(i)]) << "row " << i;
    }
    EXPECT_EQ(table.GetRowText(0), L"  1   00:00:01.234   LeftClick       99     199");
    EXPECT_EQ(table.GetRowText(3), L"  4   --:--:--.---   End        ");
    EXPECT_EQ(list.EnsureVisibleCalls(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(EventTableTest, RowNumbersAreRightAlignedInThreeCharacters) {
    for (int i = 0; i < 100; ++i) {
        table.AddEvent(Click(0, i, 0, 0));
    }
    EXPECT_EQ(list.GetCell(9, 0), L" 10");
    EXPECT_EQ(list.GetCell(99, 0), L"100");
}

TEST_F(EventTableTest, RowTextIsReadBackFromTheList) {
    table.AddEvent(Click(0, 3413, 12136, 0));
    list.SetCell(0, 2, L"changed");
    EXPECT_EQ(table.GetRowText(0), L"  1   00:00:00.000   changed      99     199");
}

TEST_F(EventTableTest, IndexesOutsideTheEventsInUseGiveNothing) {
    table.AddEvent(Click(0, 1, 2, 3));
    CLICK_EVENT untouched = Click(9, 9, 9, 9);
    for (const int index : {-1, 1, 255, 256}) {
        EXPECT_FALSE(table.GetEvent(index, &untouched)) << index;
        EXPECT_EQ(table.GetRowText(index), L"") << index;
    }
    EXPECT_EQ(untouched, Click(9, 9, 9, 9));
    EXPECT_TRUE(table.GetEvent(0));
    EXPECT_TRUE(table.GetEvent(0, nullptr));
}

TEST_F(EventTableTest, AFullTableRefusesAnotherEvent) {
    for (int i = 0; i < EVENT_CAPACITY; ++i) {
        table.AddEvent(Click(0, i, i, i));
    }
    ASSERT_EQ(table.Count(), EVENT_CAPACITY);
    table.AddEvent(Click(1, 1000, 1000, 1000));

    EXPECT_EQ(table.Count(), EVENT_CAPACITY);
    EXPECT_EQ(list.RowCount(), EVENT_CAPACITY);
    EXPECT_EQ(list.EnsureVisibleCalls().size(), static_cast<std::size_t>(EVENT_CAPACITY));
    CLICK_EVENT last;
    ASSERT_TRUE(table.GetEvent(EVENT_CAPACITY - 1, &last));
    EXPECT_EQ(last, Click(0, 255, 255, 255));
    EXPECT_EQ(list.GetCell(255, 0), L"256");
}

TEST_F(EventTableTest, ClearForgetsEventsAndRowsAndTheDuplicateFilterStartsAfresh) {
    table.AddEvent(Click(0, 5, 5, 0));
    table.AddEvent(Click(0, 6, 6, 0));
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_FALSE(table.GetEvent(0));

    table.AddEvent(Click(0, 6, 6, 0));  // the event before the clear no longer counts as the last one
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(list.Row(0),
              (std::vector<std::wstring>{L"  1", L"00:00:00.000", L"LeftClick ", L"    0", L"    0"}));
}

TEST(EventTableWithoutList, KeepsEventsButHasNoRowTexts) {
    const ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
    CEventTable table(scale);
    table.AddEvent(Click(0, 1, 2, 3));
    table.AddEvent(Click(0, 1, 2, 4));  // still filtered
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.GetRowText(0), L"");
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
}

}  // namespace
}  // namespace tappadoo
