/*
 * Checks the four-handle envelope view against the processor's attack, decay, sustain and release
 * parameters. A fixture builds a real processor, sizes the view to 320 x 130 and binds the four
 * parameters. The tests then either set values with setValues and read back handle positions and
 * painted pixels, or drive synthetic mouse gestures through the view. A HostSpy created after the
 * start state is set counts gesture begins, gesture ends and value changes per parameter index.
 * That lets the drag test check that each moved parameter gets exactly one gesture spanning the
 * drag.
 */
#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "gui/controls/ControlTestSupport.h"
#include "gui/views/VisualADSR.h"
#include "processor/PluginProcessor.h"
#include "processor/ParameterTable.h"

namespace Param = quenrith::Param;

namespace
{
using quenrith::test::HostSpy;

class VisualADSRTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.setSize (320, 130); // segment width (320 - 5) / 4 = 78
        // The parameters are bound in attack, decay, sustain, release order, and the drag test
        // expects each handle to write the parameter in that position.
        view.setParameters (param (Param::ADSRAttack), param (Param::ADSRDecay), param (Param::ADSRSustain), param (Param::ADSRRelease));
    }

    // Returns the processor's parameter for an index of the Param table, so the view and the
    // assertions work on the same parameter objects.
    juce::AudioProcessorParameter* param (int index) { return processor.getParam (index); }

    // Declared before the view, so it is built first and destroyed last, and the parameters the
    // view points to outlive it.
    ZorvaneV2AudioProcessor processor;
    VisualADSR view;
};
} // namespace

TEST_F (VisualADSRTest, HandlesSitWhereTheEnvelopeGeometryPutsThem)
{
    // (320 - 5) / 4 = 78.75, truncated to 78; every expected handle position below is derived from
    // 78.
    ASSERT_EQ (view.getSegmentWidth(), 78);
    // With attack 0, the attack handle sits at the left inset x 5. The sustain handle sits at 3 x
    // 78 = 234 and the release handle at 4 x 78 = 312, both derived from the segment width.
    view.setValues (0.0f, 0.5f, 0.25f, 1.0f, 0.0f);

    // W 78, H 130: A = (5, 5); Sy = 125 - 120 * 0.25 = 95; D.x = 5 + (156 - 5) * 0.5.
    const std::vector<std::pair<int, juce::Point<float>>> expected {
        { VisualADSR::kAttack, { 5.0f, 5.0f } },
        { VisualADSR::kDecay, { 80.5f, 95.0f } },
        { VisualADSR::kSustain, { 234.0f, 95.0f } },
        { VisualADSR::kRelease, { 312.0f, 125.0f } },
    };
    // Each point is labelled with its handle id, so a failure names the handle that is off.
    for (auto [handle, point] : expected)
        EXPECT_EQ (view.getHandlePosition (handle), point) << "handle " << handle;

    // Attack 0 draws the attack handle's disc centred at x 5 (top at 1).
    const auto image = guitest::paint (view);
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (VisualADSR::kHandleColour));
    // Row 2 is three pixels above the centre at (5, 5), still inside the disc, whose top is at 1.
    EXPECT_EQ (image.getPixelAt (5, 2), juce::Colour (VisualADSR::kHandleColour));
    EXPECT_EQ (image.getPixelAt (12, 5), juce::Colours::black); // right of the disc, above the decay slope

    // Presses pick handles by their 8 x 8 boxes, in handle order.
    EXPECT_EQ (view.findHandleAt ({ 2.0f, 2.0f }), VisualADSR::kAttack);
    // The point (237.5, 98.5) is 3.5 right of and below the sustain handle at (234, 95), inside
    // its 8 x 8 box. The point (239, 95) is 5 to the right, outside every box.
    EXPECT_EQ (view.findHandleAt ({ 237.5f, 98.5f }), VisualADSR::kSustain);
    EXPECT_EQ (view.findHandleAt ({ 239.0f, 95.0f }), VisualADSR::kNone);
}

TEST_F (VisualADSRTest, DraggingEachHandleWritesClampedValuesToItsParameters)
{
    // Each case gives a label, the handle grabbed, where the mouse is released, and the four
    // values expected afterwards.
    struct Case
    {
        const char* what;
        int handle;
        juce::Point<float> to;
        float attack, decay, sustain, release;
    };
    // Start: attack 0.5 (A.x 41.5), decay 0.5 (D.x 98.75), sustain 0.5 (y 65), release 0.5.
    const Case cases[] {
        { "attack to x 23.25", VisualADSR::kAttack, { 23.25f, 40.0f }, 0.25f, 0.5f, 0.5f, 0.5f },
        { "attack left of the view", VisualADSR::kAttack, { -40.0f, 5.0f }, 0.0f, 0.5f, 0.5f, 0.5f },
        { "decay moves sustain too", VisualADSR::kDecay, { 41.5f + 114.5f * 0.75f, 35.0f }, 0.5f, 0.75f, 0.75f, 0.5f },
        { "sustain above the top", VisualADSR::kSustain, { 234.0f, -60.0f }, 0.5f, 0.5f, 1.0f, 0.5f },
        { "sustain below the bottom", VisualADSR::kSustain, { 234.0f, 400.0f }, 0.5f, 0.5f, 0.0f, 0.5f },
        { "release past the end", VisualADSR::kRelease, { 900.0f, 125.0f }, 0.5f, 0.5f, 0.5f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // All four parameters are reset every case so each drag starts from the same envelope; the
        // view gets the same state separately through setValues.
        for (auto* p : { param (Param::ADSRAttack), param (Param::ADSRDecay), param (Param::ADSRSustain), param (Param::ADSRRelease) })
            p->setValueNotifyingHost (0.5f);
        view.setValues (0.5f, 0.5f, 0.5f, 0.5f, 0.3f);

        // Created after the reset, so the setValueNotifyingHost calls above are not counted as
        // part of the drag.
        HostSpy host (processor);
        const auto from = view.getHandlePosition (c.handle);
        // The path steps a few pixels off the handle before jumping to the target, which in
        // several cases lies outside the view to test clamping.
        guitest::drag (view, from, { from + juce::Point<float> (3.0f, 2.0f), c.to });

        EXPECT_FALSE (view.isDragging());
        EXPECT_NEAR (view.getAttack(), c.attack, 1e-5f);
        EXPECT_NEAR (view.getDecay(), c.decay, 1e-5f);
        EXPECT_NEAR (view.getSustain(), c.sustain, 1e-5f);
        EXPECT_NEAR (view.getRelease(), c.release, 1e-5f);
        // The parameters must match as well as the view's own values, so a drag has to write
        // through to the processor.
        EXPECT_NEAR (param (Param::ADSRAttack)->getValue(), c.attack, 1e-4f);
        EXPECT_NEAR (param (Param::ADSRDecay)->getValue(), c.decay, 1e-4f);
        EXPECT_NEAR (param (Param::ADSRSustain)->getValue(), c.sustain, 1e-4f);
        EXPECT_NEAR (param (Param::ADSRRelease)->getValue(), c.release, 1e-4f);

        // One gesture per moved parameter, spanning the drag, with the host told of each value.
        std::vector<int> moved { c.handle == VisualADSR::kAttack    ? Param::ADSRAttack
                                 : c.handle == VisualADSR::kRelease ? Param::ADSRRelease
                                                                    : Param::ADSRSustain };
        if (c.handle == VisualADSR::kDecay)
            moved.push_back (Param::ADSRDecay);
        // The number of parameters that saw a begin must equal the expected list, so a drag that
        // touches an unrelated parameter fails here.
        EXPECT_EQ (host.begins.size(), moved.size());
        for (int index : moved)
        {
            EXPECT_EQ (host.begins[index], 1) << index;
            EXPECT_EQ (host.ends[index], 1) << index;
            EXPECT_GE (host.changes[index], 1) << index;
        }
    }
}

TEST_F (VisualADSRTest, PressAwayFromTheHandlesChangesNothing)
{
    view.setValues (0.5f, 0.5f, 0.5f, 0.5f, 0.0f);
    HostSpy host (processor);
    // The press at (160, 20) lies in no handle's box, so the drag that follows must not start a
    // gesture.
    guitest::drag (view, { 160.0f, 20.0f }, { { 10.0f, 120.0f } });

    EXPECT_TRUE (host.begins.empty());
    EXPECT_EQ (host.totalChanges(), 0);
    EXPECT_EQ (view.getSustain(), 0.5f);
    EXPECT_EQ (view.getAttack(), 0.5f);
}

TEST_F (VisualADSRTest, DraggingFlagSpansTheDrag)
{
    view.setValues (0.5f, 0.5f, 0.5f, 0.5f, 0.0f);
    const auto s = view.getHandlePosition (VisualADSR::kSustain);
    // The press lands on the sustain handle's own centre, so it grabs that handle.
    view.mouseDown (guitest::mouseEvent (view, s, s, false));
    view.mouseDrag (guitest::mouseEvent (view, s.translated (0, -30), s, true));
    EXPECT_TRUE (view.isDragging()); // the editor's timer checks this before writing positions
    // The flag must drop on mouse-up even though the mouse ended 30 pixels above where it started.
    view.mouseUp (guitest::mouseEvent (view, s.translated (0, -30), s, true, {}));
    EXPECT_FALSE (view.isDragging());
}
