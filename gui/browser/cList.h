#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "gui/controls/ControlSupport.h"

// A list of the browser: the category column (type 0) or the item grid (type 1). It reports
// gestures to the browser with action messages ("SINGLE_LIST_CHANGE", "MULTI_LIST_CHANGE",
// "RIGHT_CLICK_ON_SELECTED", "MULTI_RIGHT_CLICK_ON_SELECTED", "SCROLL_WHEEL"); the browser owns
// the data, the list only its rows.
//
// Geometry: rows are 20 pixels high. The column draws its rows from the first visible row down
// and has a small scroll thumb at its right edge. The grid has four columns, each a quarter of the
// width; rows run down a column and continue at the top of the next one.
class cList : public juce::Component, public juce::DragAndDropContainer
{
public:
    enum ListTypes
    {
        kCategoryList = 0,
        kItemList = 1
    };

    static constexpr int kRowHeight = 20;
    static constexpr int kGridColumns = 4;
    // "WAVES" and "SAMPLES" badges of the category column.
    static inline const juce::Colour kBadgeFill { 0x99000000u };
    static inline const juce::Colour kBadgeText { 0xE6FFFFFFu };
    static constexpr const char* kSingleListChange = "SINGLE_LIST_CHANGE";
    static constexpr const char* kMultiListChange = "MULTI_LIST_CHANGE";
    static constexpr const char* kRightClickOnSelected = "RIGHT_CLICK_ON_SELECTED";
    static constexpr const char* kMultiRightClickOnSelected = "MULTI_RIGHT_CLICK_ON_SELECTED";
    static constexpr const char* kScrollWheel = "SCROLL_WHEEL";

    struct Row
    {
        juce::String path, name, category;
    };

    explicit cList (ListTypes type);
    ~cList() override;

    void AddList (const juce::String& name, const juce::String& path, const juce::String& category);
    void clearRows() { rows.clear(); }
    int getNumRows() const noexcept { return (int) rows.size(); }
    const Row* getRow (int index) const noexcept
    {
        return juce::isPositiveAndBelow (index, getNumRows()) ? &rows[(size_t) index] : nullptr;
    }
    ListTypes getListType() const noexcept { return listType; }

    // Resets what the browser resets when it switches categories: first row 0, rows per column 0,
    // no selection or hover, no thumb drag, external drag off.
    void resetView();

    // The selection step shared by left and right clicks.
    void forceClick (const juce::MouseEvent&);

    // The row under a point (grid: counting across columns); may lie past the last row.
    int rowAt (juce::Point<int> position) const noexcept;

    int firstVisibleRow = 0;
    int rowsPerColumn = 0; // set by the browser's scroll bar (grid)
    int selectedRow = -1;
    int hoveredRow = -1;
    int thumbPosition = 0; // category column: y of the thumb, 0 .. height - 20
    int wheelStep = 0;     // grid: columns of the last wheel movement, for the browser to apply
    float wheelTravel = 0.0f; // grid: wheel movement not yet a whole column
    bool externalDragEnabled = false;
    juce::Image dragIcon;

    // Gestures to the browser.
    juce::ActionBroadcaster actions;

    // Sets the column's thumb and recomputes its first visible row from it.
    void setThumbPosition (int y);

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // Starts dragging a file out of the program (a separate function so that tests can see the
    // request without a window system).
    std::function<void (const juce::String& path)> startFileDrag;

private:
    ListTypes listType;
    std::vector<Row> rows;
    juce::Point<float> thumbGrab;
    bool thumbDragging = false;
    bool fileDragStarted = false; // one file per gesture
    juce::Point<int> mousePosition;
    quenrith::controls::CachedFont font { 10.0f }, badgeFont { 8.0f };

    void paintColumn (juce::Graphics&);
    void paintGrid (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (cList)
};
