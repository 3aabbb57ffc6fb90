/*
 * Tests the way of a stored curve into the chart and back. An entry's points, with level words and
 * times counted from a time base, become chart points in per cent and minutes of the day; edits
 * change the chart alone until SetPointsToLoT writes them to the entry. The pending flag marks the
 * time in between. Recording hosts catch what the view reports to its pane and to the colour
 * pickers, and the global node lock is taken when an entry is shown or deleted.
 */
#include "ui/charts/LightOverTimeViewModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/TimeOfDayWord.h"
#include "foundation/tables/SubFamilyNames.h"
#include "logic/ColourAndIntensityPointsField.h"
#include "logic/XEventBase.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "system/XDomain.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesignTest.h"
#include "ui/charts/ChartContainerModel.h"
#include "ui/charts/LoTChart.h"
#include "ui/charts/LoTFrame.h"

namespace {

// Counts repaint and caption calls. The picker reference is a recognisable value, so it can be
// found again in the selections sent to the frame.
class RecordingHost : public ILightOverTimeViewHost {
public:
    void RepaintNow() override { ++repaints; }
    void UpdatePaneCaption() override { ++captions; }
    void FrameLanguageChange() override {}
    uint32_t PickerRef() override { return 0x80000007u; }
    int repaints = 0;
    int captions = 0;
};

class RecordingFrame : public ILoTFrame {
public:
    bool SetPaneTitle(int32_t, const std::string&) override { return true; }
    void SetPickersLoTAttachment(bool sceneEditMode, int lotSource) override
    {
        attachments.emplace_back(sceneEditMode, lotSource);
    }
    // Copies all arguments, which lets a test look at the latest selection long after the call has
    // returned.
    int SetPickersSelection(const std::vector<uint32_t>& refs, uint32_t selectionWord, int pickerKind,
                            bool intensityOnly) override
    {
        selections.push_back({refs, selectionWord, pickerKind, intensityOnly});
        return 0;
    }
    void SetSelectionSourceWnd(void*) override {}

    struct Selection {
        std::vector<uint32_t> refs;
        uint32_t word;
        int kind;
        bool intensityOnly;
    };
    std::vector<std::pair<bool, int>> attachments;
    std::vector<Selection> selections;
};

// Takes the level as the stored word, not in per cent: 25600 is 50 %, and 51202 means keeping the
// level of the point before. The defaults make a point of kind 32, colour temperature.
LoTPoint Stored(uint32_t level, uint8_t timeBase, int16_t minutes, uint8_t kind = 32, uint16_t first = 250,
                uint16_t second = 0)
{
    LoTPoint point;
    point.intensity = level;
    point.timeBase = timeBase;
    point.minutes = minutes;
    point.colourKind = kind;
    point.first = first;
    point.second = second;
    return point;
}

class LightOverTimeViewModelTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        SetUserDialogs(&dialogs);
        SetLoTFrame(&frame);
        // Sample data: dawn at 06:00, dusk at 18:30.
        SetDawnDusk(0, 6 * 3600, 0);
        // Given in seconds, while the chart counts minutes: 66600 seconds become minute 1110, and
        // dawn at 21600 becomes 360. Fixed values keep the expected positions independent of the
        // day and place of the run.
        SetDawnDusk(0, 18 * 3600 + 1800, 1);
        routings = design->GetLocalDomain()->GetRoutingsContainer();
        ASSERT_NE(routings, nullptr);
    }
    void TearDown() override
    {
        // The view model is destroyed while the frame and dialogs it reports to are still set;
        // they are unhooked after it.
        model.reset();
        SetLoTFrame(nullptr);
        SetUserDialogs(nullptr);
        SampleDesignTest::TearDown();
    }

    // A Light-over-Time routing entry holding the points.
    CXEventBase* MakeEntry(uint32_t id, const std::vector<LoTPoint>& points)
    {
        auto* entry = dynamic_cast<CXEventBase*>(
            sampledesign::Place(*routings, CProductId(SF_RE_ColourTempSequencer, 0), id, "Sample curve"));
        // Returns null also when the entry refuses the points, so the callers' null check covers a
        // failed setup as well.
        if (entry == nullptr || entry->GetLoTPoints() == nullptr || !entry->GetLoTPoints()->SetPoints(points))
            return nullptr;
        return entry;
    }
    // The view showing the entry, as the pane does it.
    void Show(CXNode* entry)
    {
        // Held for the whole of SetLoTNode and released on leaving the function, so the checks
        // that follow run without it.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "LightOverTimeViewModelTest");
        model->SetLoTNode(entry);
    }
    // Reads the current chart on each call, so a view showing an entry is required; after
    // ClearLoTView there is no chart to read from.
    const std::vector<ChartPoint>& Points() const { return model->GetLoTChart()->GetPoints(); }
    // Returns the points of the entry itself, to tell what was written from what the chart merely
    // shows.
    std::vector<LoTPoint> StoredOf(CXEventBase* entry) const { return entry->GetLoTPoints()->GetPoints(); }

    RecordingDialogs dialogs;
    RecordingFrame frame;
    RecordingHost host;
    CChartContainerModel container;
    std::unique_ptr<CLightOverTimeViewModel> model = std::make_unique<CLightOverTimeViewModel>(container, &host);
    CXParent* routings = nullptr;
};

TEST_F(LightOverTimeViewModelTest, AnEntryWithoutPointsShowsAFlatCurveInColourTemperature)
{
    CXEventBase* entry = MakeEntry(20, {});
    ASSERT_NE(entry, nullptr);
    // Starts from another kind, so the 32 expected further down must come from showing the entry.
    container.SetColourKind(16, false);
    Show(entry);
    ASSERT_NE(model->GetLoTChart(), nullptr);
    EXPECT_EQ(model->GetLoTChart()->GetName(), "LoT");
    EXPECT_EQ(model->GetLoTChart()->GetNode(), entry);
    ASSERT_EQ(Points().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Points()[i].x, i == 0 ? 0.0 : 1440.0);
        EXPECT_EQ(Points()[i].y, 100.0);
        EXPECT_EQ(Points()[i].colour.GetKind(), 32);
        const uint64_t word = Points()[i].colour.GetWord();
        // The value lies in the colour word with its high byte at bit 16 and its low byte at bit
        // 24, so the bytes are swapped back here: 0x00 and 0x8C give 140, about 7143 K.
        EXPECT_EQ(((word >> 16) & 0xFF) << 8 | ((word >> 24) & 0xFF), 140u) << "mirek";
        EXPECT_FALSE(Points()[i].signFlag);
    }
    EXPECT_EQ(container.GetColourKind(), 32);
    EXPECT_FALSE(model->IsPending());
    EXPECT_GE(host.captions, 1);
    // The pickers follow the chart's point as colour-temperature pickers.
    ASSERT_FALSE(frame.selections.empty());
    EXPECT_EQ(frame.selections.back().kind, 1);
    EXPECT_EQ(frame.selections.back().refs, std::vector<uint32_t>{0x80000007u});
    EXPECT_EQ(frame.attachments.back(), std::make_pair(true, 1));
}

// Each case: the stored points, what the chart shows, what applying them unchanged stores.
TEST_F(LightOverTimeViewModelTest, StoredPointsShowAsChartPointsAndAreWrittenBackAsTheyWere)
{
    // What one point looks like in the chart; keep is the flag for a point that takes over the
    // level of the one before it.
    struct Shown {
        double x;
        double y;
        bool keep;
    };
    struct Case {
        const char* what;
        std::vector<LoTPoint> stored;
        std::vector<Shown> shown;
    };
    // Minutes of the day that match the fixture's dawn and dusk: 360 and 1110. A point 30 after
    // dawn thus shows at 390, and one 15 before dusk at 1095.
    const double dawn = 6 * 60;
    const double dusk = 18 * 60 + 30;
    // Levels are cut to whole per cent, not rounded: 19148 / 512 is 37.4 and shows 37, and 511 /
    // 512 is just under 1 and shows 0. A keep level shows the level before it, 50 after 25600,
    // while a first point has none before it and shows 100.
    const Case cases[] = {
        {"a keep-level first point shows 100 %",
         {Stored(51202, 0, 0), Stored(25600, 0, 600), Stored(51202, 0, 900)},
         {{0, 100, true}, {600, 50, false}, {900, 50, true}}},
        {"dawn and dusk points show after today's dawn and dusk",
         {Stored(0, 0, 0), Stored(51200, 1, 30), Stored(10240, 2, -15)},
         {{0, 0, false}, {dawn + 30, 100, false}, {dusk - 15, 20, false}}},
        {"levels show in whole per cent",
         {Stored(19148, 0, 0, 16, 20000, 21000), Stored(511, 0, 100, 255, 0, 0)},
         {{0, 37, false}, {100, 0, false}}},
        {"an unknown time base shows at time 0",
         {Stored(51200, 0, 0), Stored(51200, 7, 500)},
         {{0, 100, false}, {0, 100, false}}},
    };
    uint32_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXEventBase* entry = MakeEntry(id++, c.stored);
        ASSERT_NE(entry, nullptr);
        Show(entry);
        ASSERT_EQ(Points().size(), c.shown.size());
        for (size_t i = 0; i < c.shown.size(); ++i) {
            // The chart keeps its points in time order; match by the stored order here.
            const auto& point = std::find_if(Points().begin(), Points().end(), [&](const ChartPoint& p) {
                // The time base is part of the match because time and level can be the same for
                // two points: in the last case both show at 0 with 100 and differ in nothing else.
                return p.x == c.shown[i].x && p.y == c.shown[i].y && p.pointType == c.stored[i].timeBase;
            });
            ASSERT_NE(point, Points().end()) << "point " << i;
            EXPECT_EQ(point->signFlag, c.shown[i].keep) << "point " << i;
        }
    }
    // Written back: a point at dawn + 30 as 30 minutes, the keep level as 51202.
    CXEventBase* entry = MakeEntry(40, {Stored(51202, 0, 0), Stored(51200, 1, 30), Stored(51202, 0, 900)});
    ASSERT_NE(entry, nullptr);
    Show(entry);
    // Nothing was edited; the flag is set by hand so that its clearing by the write can be seen.
    model->SetPending(true);
    ASSERT_TRUE(model->SetPointsToLoT());
    EXPECT_FALSE(model->IsPending());
    const std::vector<LoTPoint> back = StoredOf(entry);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].intensity, 51202u);
    EXPECT_EQ(back[1].intensity, 51200u);
    EXPECT_EQ(back[1].timeBase, 1);
    // The chart has this point at 390; dawn must be taken off again, or the entry would move with
    // each write.
    EXPECT_EQ(back[1].minutes, 30);
    EXPECT_EQ(back[2].intensity, 51202u);
    EXPECT_EQ(back[2].minutes, 900);
}

TEST_F(LightOverTimeViewModelTest, EditedPointsAreStoredRelativeToTheFirstPointWithTheirLevelWordAndColour)
{
    CXEventBase* entry = MakeEntry(20, {Stored(51200, 0, 0), Stored(25600, 0, 300), Stored(0, 0, 1440)});
    ASSERT_NE(entry, nullptr);
    Show(entry);
    std::vector<ChartPoint>& points = model->GetLoTChart()->GetPoints();
    // Moves the first point away from 0. Times are stored as distances from it, so 300 becomes 240
    // and 1440 becomes 1380, while the first point itself is stored as 0.
    points[0].x = 60;
    // Each case: the level the chart point is given, the word stored.
    struct Level {
        double level;
        uint32_t word;
    };
    // Per cent values are multiplied by 512 and cut: 37.4 gives 19148.8 and is stored as 19148.
    // The two words above 51200 are special levels and must pass through without being scaled.
    const Level levels[] = {{37.4, 19148}, {100.0, 51200}, {0.0, 0}, {51201, 51201}, {51202, 51202}};
    for (const Level& level : levels) {
        SCOPED_TRACE(level.level);
        container.SetCurrentChart(model->GetChartIndex());
        // The level and colour setters below act on the current point of the current chart, so
        // both have to be chosen first.
        model->SelectChartPoint(1);
        model->SetCurrentPointLevel(level.level);
        ColourValue colour;
        colour.SetXY(0.3127, 0.329);
        model->SetCurrentPointColour(colour);
        EXPECT_TRUE(model->IsPending());
        ASSERT_TRUE(model->SetPointsToLoT());
        const std::vector<LoTPoint> back = StoredOf(entry);
        ASSERT_EQ(back.size(), 3u);
        EXPECT_EQ(back[0].minutes, 0);
        EXPECT_EQ(back[1].minutes, 240);
        EXPECT_EQ(back[2].minutes, 1380);
        EXPECT_EQ(back[1].intensity, level.word);
        EXPECT_EQ(back[1].colourKind, 16);
        const uint64_t word = colour.GetWord();
        // Both coordinates are 16-bit values whose high byte sits at the lower bit position of the
        // word: bits 16 and 24 for the first, 32 and 40 for the second.
        EXPECT_EQ(back[1].first, ((word >> 16) & 0xFF) << 8 | ((word >> 24) & 0xFF));
        EXPECT_EQ(back[1].second, ((word >> 32) & 0xFF) << 8 | ((word >> 40) & 0xFF));
    }
}

TEST_F(LightOverTimeViewModelTest, AnEntryThatCannotHoldTheCurveKeepsItsPointsAndTheEditsStayPending)
{
    CXEventBase* entry = MakeEntry(20, {Stored(51200, 0, 0), Stored(0, 0, 1440)});
    ASSERT_NE(entry, nullptr);
    Show(entry);
    std::vector<ChartPoint>& points = model->GetLoTChart()->GetPoints();
    // Inserts before the last point with times 1 to 99, so the curve stays in time order and
    // reaches 101 points, one more than an entry holds.
    for (int i = 0; points.size() < 101; ++i)
        points.insert(points.end() - 1, ChartPoint(1 + i, 50));
    model->SetPending(true);
    EXPECT_FALSE(model->SetPointsToLoT());
    // A refused write keeps the flag, so the user's edits are still there to be shortened and
    // applied again.
    EXPECT_TRUE(model->IsPending());
    EXPECT_EQ(StoredOf(entry).size(), 2u);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // The message has to name the limit, so that the user knows how far to cut the curve.
    EXPECT_NE(dialogs.asked[0].text.find("100"), std::string::npos) << dialogs.asked[0].text;

    // One point fewer fits.
    points.erase(points.begin() + 1);
    // Exactly 100 points are accepted, which fixes the limit as inclusive.
    EXPECT_TRUE(model->SetPointsToLoT());
    EXPECT_FALSE(model->IsPending());
    EXPECT_EQ(StoredOf(entry).size(), 100u);
}

TEST_F(LightOverTimeViewModelTest, AnEntryDeletedMeanwhileIsNeitherWrittenNorTouched)
{
    CXEventBase* entry = MakeEntry(20, {Stored(51200, 0, 0), Stored(0, 0, 1440)});
    ASSERT_NE(entry, nullptr);
    Show(entry);
    model->SetPending(true);
    {
        // The block ends the lock before the view is called again. From here on the entry pointer
        // is dangling and must not be followed, not even by a check.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "LightOverTimeViewModelTest");
        ASSERT_TRUE(routings->DeleteChildByID(20, 0));
    }
    // Fails without asking or telling the user anything, unlike the curve that is too long.
    EXPECT_FALSE(model->SetPointsToLoT());
    model->SetTime(30);
    EXPECT_TRUE(dialogs.asked.empty());
    // With the entry gone the description falls back to the plain caption text.
    EXPECT_EQ(model->GetDescription(), GetLang().GetText(CLightOverTimeViewModel::kCaptionText));
}

TEST_F(LightOverTimeViewModelTest, ShowingTheSameEntryAgainKeepsTheChartAndItsEdits)
{
    CXEventBase* entry = MakeEntry(20, {Stored(51200, 0, 0), Stored(0, 0, 1440)});
    CXEventBase* other = MakeEntry(21, {Stored(100, 0, 0), Stored(0, 0, 720), Stored(0, 0, 1440)});
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(other, nullptr);
    Show(entry);
    const int32_t index = model->GetChartIndex();
    // Changes the chart directly, so a rebuilt chart would show 100 here again and give the loss
    // away.
    model->GetLoTChart()->GetPoints()[0].y = 42;
    model->SetPending(true);
    Show(entry);
    EXPECT_EQ(model->GetChartIndex(), index);
    EXPECT_EQ(Points()[0].y, 42);
    EXPECT_TRUE(model->IsPending());

    // Another entry drops the edits.
    Show(other);
    EXPECT_EQ(Points().size(), 3u);
    EXPECT_FALSE(model->IsPending());
    // The chart of the first entry was taken out of the container, not left beside the new one.
    EXPECT_EQ(container.GetCharts().size(), 1u);
    EXPECT_NE(model->GetDescription().find("Sample curve"), std::string::npos) << model->GetDescription();

    model->ClearLoTView();
    EXPECT_EQ(model->GetLoTChart(), nullptr);
    EXPECT_TRUE(container.GetCharts().empty());
    EXPECT_EQ(model->GetLoTNode(), nullptr);
}

TEST_F(LightOverTimeViewModelTest, TheColourKindChoosesThePickersAndTheirSelectionWord)
{
    // The first point has kind 255, which carries no colour, so the kind of the view has to come
    // from the second.
    CXEventBase* entry = MakeEntry(20, {Stored(51200, 0, 0, 255), Stored(0, 0, 1440, 16, 20000, 20000)});
    ASSERT_NE(entry, nullptr);
    Show(entry);
    EXPECT_EQ(container.GetColourKind(), 16) << "the first point with a colour";
    struct Case {
        uint8_t kind;
        int picker;
        uint32_t word;
    };
    const Case cases[] = {{16, 2, 0xFFFFFFFF}, {32, 1, 0xFFFFFFFF}, {255, 0, 0xFFFFFFFF}};
    for (const Case& c : cases) {
        // Reset for each case, so the flag seen afterwards was set by this very change of kind.
        model->SetPending(false);
        model->SetColourKind(c.kind);
        EXPECT_TRUE(model->IsPending());
        ASSERT_FALSE(frame.selections.empty());
        EXPECT_EQ(frame.selections.back().kind, c.picker);
        EXPECT_EQ(frame.selections.back().word, c.word);
    }
    // Sets a kind without a picker of its own, past the view model, and then reports a changed
    // point by hand. The pickers fall back to kind 0 with a narrower selection word and intensity
    // alone.
    container.SetColourKind(64, false);
    model->OnChartPointChanged(true);
    EXPECT_EQ(frame.selections.back().kind, 0);
    EXPECT_EQ(frame.selections.back().word, 0xFFFF1FFFu);
    EXPECT_TRUE(frame.selections.back().intensityOnly);
}

TEST_F(LightOverTimeViewModelTest, ARemovedEntryClearsTheViewWhenThePumpDelivers)
{
    CXEventBase* entry = MakeEntry(20, {Stored(51200, 0, 0), Stored(0, 0, 1440)});
    ASSERT_NE(entry, nullptr);
    Show(entry);
    std::vector<CXNode*> nodes{entry};
    // The call with a node list only notes the codes. The extra bit 0x4 is one the view does not
    // act on, so it must be gone from the pending codes.
    model->ObserverNotify(CLightOverTimeViewModel::kCodeRemoved | 0x4, 0, &nodes);
    uint32_t low = 0;
    uint32_t high = 0;
    model->GetPendingCodes(low, high);
    EXPECT_EQ(low, CLightOverTimeViewModel::kCodeRemoved) << "only the codes the view acts on";
    EXPECT_NE(model->GetLoTChart(), nullptr) << "nothing done on the notifying call";
    // The second call plays the pump's part: it passes the collected codes and no nodes, and this
    // is where the view is cleared. Splitting the two keeps the notifying call from changing the
    // chart.
    model->ObserverNotify(low, high, nullptr);
    EXPECT_EQ(model->GetLoTChart(), nullptr);
    EXPECT_EQ(model->GetLoTNode(), nullptr);
    // A later fetch gives 0, so one removal is not delivered twice.
    model->GetPendingCodes(low, high);
    EXPECT_EQ(low, 0u);
}

} // namespace
