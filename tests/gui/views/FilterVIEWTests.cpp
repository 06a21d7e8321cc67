#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "gui/views/FilterVIEW.h"
#include "processor/PluginProcessor.h"

namespace Param = quenrith::Param;

namespace
{
bool filled (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getBlue() > 0x40;
}
} // namespace

// The outline covers the pass band and leaves the stop band empty, for each curve type; the
// view follows its parameters.
TEST (FilterVIEW, OutlineCoversThePassBandOfEachType)
{
    ZorvaneV2AudioProcessor processor;
    auto* cutoff = processor.getParam (Param::FILCUT);
    auto* resonance = processor.getParam (Param::FILRES);

    FilterVIEW view;
    view.setSize (164, 107);
    view.setParameters (cutoff, resonance);

    struct Case
    {
        int type;
        float c, r;
        std::vector<juce::Point<int>> in, out;
    };
    // Low-pass at c 0.5: x = 154 * 0.5 = 77; mid height 53; resonance 1 peaks at y 10.
    const Case cases[] {
        { FilterVIEW::kLowPass, 0.5f, 0.0f, { { 5, 60 }, { 60, 100 } }, { { 5, 45 }, { 120, 100 } } },
        { FilterVIEW::kLowPass, 0.5f, 1.0f, { { 67, 14 } }, { { 30, 45 }, { 120, 100 } } },
        { FilterVIEW::kHighPass, 0.5f, 0.0f, { { 158, 60 }, { 110, 100 } }, { { 158, 45 }, { 40, 100 } } },
        { FilterVIEW::kBandPass, 0.5f, 0.0f, { { 82, 100 } }, { { 20, 100 }, { 140, 100 } } },
        { FilterVIEW::kBandPass, 0.25f, 1.0f, { { 41, 12 } }, { { 82, 100 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.type) + " c " + std::to_string (c.c) + " r " + std::to_string (c.r));
        cutoff->setValueNotifyingHost (c.c);
        resonance->setValueNotifyingHost (c.r);
        view.setCurveType (c.type + 3); // the editor passes the filter type; the view takes it mod 3
        view.refresh();
        EXPECT_EQ (view.getCurveType(), c.type);

        const auto image = guitest::paint (view);
        for (auto p : c.in)
            EXPECT_TRUE (filled (image, p.x, p.y)) << p.toString();
        for (auto p : c.out)
            EXPECT_FALSE (filled (image, p.x, p.y)) << p.toString();
    }
}
