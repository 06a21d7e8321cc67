// Compiled into each plug-in format (and the programs that show the editor), not into the gui
// library: a static initialiser in an object the linker always keeps hands the processor the
// editor's factory, so the engine never needs to link the editor.
#include "gui/editor/EditorFactory.h"
#include "processor/PluginProcessor.h"

namespace
{
const bool registered = [] {
    ZorvaneV2AudioProcessor::editorFactory = &quenrith::createEditorFor;
    return true;
}();
}
