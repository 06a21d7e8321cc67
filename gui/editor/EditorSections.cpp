// The editor's sections, in construction order. A new page adds its section here: one line under
// its stage (see PluginEditor.h for the seams a section plugs into).
#include "gui/editor/PluginEditor.h"

#include "gui/editor/ArpSection.h"
#include "gui/editor/BrowserSection.h"
#include "gui/editor/EffectsSection.h"
#include "gui/editor/EnvelopeSection.h"
#include "gui/editor/FilterSection.h"
#include "gui/editor/LfoSection.h"
#include "gui/editor/MasterSection.h"
#include "gui/editor/ModulationSection.h"
#include "gui/editor/OscillatorSection.h"
#include "gui/editor/WaveEditorSection.h"
#include "gui/editor/WaveMenuSection.h"
#include "gui/editor/WaveViewSection.h"

using namespace quenrith;

EditorSection::EditorSection (ZorvaneV2AudioProcessorEditor& owner) : editor (owner), processor (owner.getProcessor()) {}

void ZorvaneV2AudioProcessorEditor::createSections (SectionStage stage)
{
    switch (stage)
    {
        case SectionStage::browser:
            // The preset browser and the lists it fills.
            addSection<BrowserSection>();

            break;

        case SectionStage::pages:
            // Upper sections.
            addSection<OscillatorSection>();
            addSection<FilterSection>();
            addSection<EnvelopeSection>();
            addSection<LfoSection>();
            addSection<MasterSection>();

            // The oscillators' wave menus.
            addSection<WaveMenuSection>();

            // The oscillators' wave views.
            addSection<WaveViewSection>();

            // Lower page 0: effects.
            addSection<EffectsSection>();

            // Lower page 1: modulation.
            addSection<ModulationSection>();

            // Lower page 2: arpeggiator.
            addSection<ArpSection>();

            // Lower page 3: wave editor.
            addSection<WaveEditorSection>();

            break;

        case SectionStage::overlays:
            // Overlays of the sections, above the editor's own.

            break;
    }
}
