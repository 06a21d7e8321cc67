/*
 * Declares the filter page section, which listens to its own type box. The public static
 * typeChoice maps filter type values to box items.
 */
#pragma once

#include <memory>

#include "gui/controls/ZorSlider.h"
#include "gui/editor/EditorPieces.h"
#include "gui/editor/EditorSection.h"
#include "gui/editor/ListedChoice.h"
#include "gui/views/FilterVIEW.h"

namespace quenrith
{
// The filter: type box, response sketch, cutoff, resonance and drive.
class FilterSection : public EditorSection, private juce::ComboBox::Listener
{
public:
    explicit FilterSection (ZorvaneV2AudioProcessorEditor&);
    ~FilterSection() override;

    void refreshFromProcessor() override;

    juce::ComboBox& getTypeBox() noexcept { return type; }
    FilterVIEW& getView() noexcept { return view; }

    static const ListedChoice& typeChoice();

private:
    PageComponent page;
    juce::ComboBox type;
    FilterVIEW view;
    // Each knob is created by the editor's makeKnob in the constructor.
    std::unique_ptr<ZorSlider> cutoff, resonance, drive;

    void comboBoxChanged (juce::ComboBox*) override;
};
} // namespace quenrith
