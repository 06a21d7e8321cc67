// Texts read against what they stand on, in both themes: each text's colour against the pixels
// the editor paints under it, at the readability guidelines' 4.5:1 for text.
#include "arp/editor/PatternArp.h"
#include "gui/browser/BrowserGUI.h"
#include "gui/editor/ArpSection.h"
#include "gui/editor/BrowserSection.h"
#include "gui/editor/EditorTestSupport.h"
#include "gui/panels/OptionsPanel.h"

using namespace quenrith;

namespace
{
constexpr double kLeastTextContrast = 4.5;

// The least contrast of a text colour over the pixels at the given points of an image.
double leastContrast (juce::Colour text, const juce::Image& image, std::initializer_list<juce::Point<int>> points)
{
    double least = 100.0;
    for (const auto p : points)
        least = juce::jmin (least, guitest::contrast (text, image.getPixelAt (p.x, p.y)));
    return least;
}
} // namespace

class ReadabilityTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        processor->bottomPage = ZorvaneV2AudioProcessorEditor::kArpPage;
        processor->loadState = ZorvaneV2AudioProcessor::Idle;
        openEditor();
    }
};

// The settings panel's labels, on their plates; the plates dark in the dark theme.
TEST_F (ReadabilityTest, SettingsLabelsReadOnTheirPlates)
{
    for (int theme : { 0, 1 })
    {
        SCOPED_TRACE (theme == 0 ? "light" : "dark");
        editor->changeTheme (theme);
        auto& panel = editor->getOptionsPanel();
        const auto& picture = panel.getBackground();
        ASSERT_TRUE (picture.isValid());
        for (auto* label : panel.labels())
        {
            const auto b = label->getBounds();
            EXPECT_GE (leastContrast (label->findColour (juce::Label::textColourId), picture,
                                      { b.getTopLeft(), b.getCentre(), b.getBottomRight() - juce::Point<int> (1, 1) }),
                       kLeastTextContrast)
                << label->getText();
        }
        const float plate = picture.getPixelAt (20, 60).getPerceivedBrightness();
        if (theme == 1)
            EXPECT_LT (plate, 0.35f) << "no light box in the dark theme";
        else
            EXPECT_GT (plate, 0.8f);
    }
}

// The velocity lane's numbers, over the lane and over its bars.
TEST_F (ReadabilityTest, VelocityNumbersReadOverTheLaneAndItsBars)
{
    auto& lane = editor->findSection<ArpSection>()->getPattern().getLane();
    ASSERT_GT (lane.getCount(), 0);
    lane.setValue (0, 0.5f);
    auto& page = editor->getLowerPage (ZorvaneV2AudioProcessorEditor::kArpPage);
    for (int theme : { 0, 1 })
    {
        SCOPED_TRACE (theme == 0 ? "light" : "dark");
        editor->changeTheme (theme);
        const auto image = guitest::paint (page);
        const auto area = page.getLocalArea (&lane, lane.getLocalBounds());
        const juce::Point<int> overLane { area.getX() + 3, area.getY() + 3 };
        const juce::Point<int> overBar { area.getX() + 3, area.getBottom() - 3 };
        ASSERT_NE (image.getPixelAt (overLane.x, overLane.y), image.getPixelAt (overBar.x, overBar.y)) << "the bar shows";
        EXPECT_GE (leastContrast (VelocityEditor::kTextColour, image, { overLane, overBar }), kLeastTextContrast);
    }
}

// The browser's search hint and the badges of its category column.
TEST_F (ReadabilityTest, SearchHintAndBadgesReadInTheBrowser)
{
    auto& browser = editor->findSection<BrowserSection>()->getBrowser();
    for (int theme : { 0, 1 })
    {
        SCOPED_TRACE (theme == 0 ? "light" : "dark");
        editor->changeTheme (theme);
        const auto image = guitest::paint (browser);

        const auto search = browser.getSearchBox().getBounds();
        const auto underHint = image.getPixelAt (search.getRight() - 40, search.getCentreY());
        EXPECT_GE (guitest::contrast (BrowserGUI::kTextColour.withAlpha (BrowserGUI::kHintAlpha), underHint), kLeastTextContrast);

        const auto column = browser.getCategoryList().getBounds();
        const auto underBadge = image.getPixelAt (column.getX() + 4, column.getY() + 30).overlaidWith (cList::kBadgeFill);
        EXPECT_GE (guitest::contrast (cList::kBadgeText, underBadge), kLeastTextContrast);
    }
}
