/*
 * Draws and drives one list of the browser: either the category column with its draggable thumb,
 * or the four-column item grid. Mouse handlers keep hoveredRow current through rowAt, set
 * selectedRow through forceClick, and report gestures as strings on actions; the listener then
 * reads public fields such as selectedRow and wheelStep. The column scrolls itself by deriving
 * firstVisibleRow from thumbPosition. The grid never moves its own first row and only passes wheel
 * movement on. Rows change only through AddList and clearRows, and resetView leaves them in place.
 */
#include "gui/browser/cList.h"

namespace
{
const juce::Colour kTextColour { 0xffc8c8dcu };
const juce::Colour kSelectedFill = juce::Colours::white.withAlpha ((juce::uint8) 0x19);
} // namespace

cList::cList (ListTypes type) : listType (type)
{
    // Clicks do not take focus on their own; mouseDown takes it itself after clearing focus
    // elsewhere.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    // By default the one path goes to the operating system as a file drag that may copy the file
    // but not move it.
    startFileDrag = [this] (const juce::String& path)
    { performExternalDragDropOfFiles ({ path }, false, this); };
}

cList::~cList() = default;

void cList::AddList (const juce::String& name, const juce::String& path, const juce::String& category)
{
    rows.push_back ({ path, name, category });
}

void cList::resetView()
{
    firstVisibleRow = 0;
    rowsPerColumn = 0;
    selectedRow = -1;
    hoveredRow = -1;
    thumbDragging = false;
    externalDragEnabled = false;
}

int cList::rowAt (juce::Point<int> p) const noexcept
{
    // Column rows are stacked below firstVisibleRow, and the x position is ignored.
    const int row = p.y / kRowHeight + firstVisibleRow;
    if (listType == kCategoryList)
        return row;
    // In the grid a column holds as many whole rows as fit the height, the same count paintGrid
    // fills. Example: width 400, height 200, point (250, 45) with first row 0 gives row 2, column
    // 2 and 10 rows per column, so row 22.
    const int column = (int) ((float) p.x / ((float) getWidth() * 0.25f));
    return row + (getHeight() / kRowHeight) * column;
}

void cList::setThumbPosition (int y)
{
    // Travel is at least 1, so a list no taller than one row does not divide by zero. Example: 50
    // rows, height 220, y 100 gives travel 200 and first visible row 50 × 100 / 200 = 25.
    const int travel = juce::jmax (1, getHeight() - kRowHeight);
    thumbPosition = juce::jlimit (0, juce::jmax (0, getHeight() - kRowHeight), y);
    firstVisibleRow = (int) ((double) getNumRows() * thumbPosition / travel);
    repaint();
}

//==============================================================================
void cList::mouseMove (const juce::MouseEvent& e)
{
    mousePosition = e.getPosition();
    const int row = rowAt (mousePosition);
    if (row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void cList::mouseExit (const juce::MouseEvent&)
{
    if (hoveredRow != -1)
    {
        hoveredRow = -1;
        repaint();
    }
}

void cList::mouseDown (const juce::MouseEvent& e)
{
    juce::Component::unfocusAllComponents();
    if (isShowing())
        grabKeyboardFocus();
    juce::PopupMenu::dismissAllActiveMenus();

    fileDragStarted = false;

    // The press is where the mouse is, whether or not a move was seen first.
    mousePosition = e.getPosition();
    hoveredRow = rowAt (mousePosition);

    const auto buttons = e.mods.getRawFlags();
    // The flags must equal the bare button, so a press with a modifier key held selects nothing.
    if (buttons == juce::ModifierKeys::leftButtonModifier)
    {
        forceClick (e);
        repaint();
    }
    else if (buttons == juce::ModifierKeys::rightButtonModifier && selectedRow >= 0)
    {
        // A right click acts only when something is already selected. It first reselects under the
        // mouse, then sends the right-click message of this list type.
        forceClick (e);
        actions.sendActionMessage (listType == kCategoryList ? kRightClickOnSelected : kMultiRightClickOnSelected);
        repaint();
    }
}

void cList::forceClick (const juce::MouseEvent& e)
{
    if (listType == kCategoryList)
    {
        const auto p = e.position;
        const int w = getWidth();
        // The thumb is hit in the rightmost 10 pixels over its 20-pixel height. The grab offset
        // keeps the thumb from jumping to the cursor while it is dragged.
        if (p.x >= (float) (w - 10) && p.x <= (float) w && p.y >= (float) thumbPosition
            && p.y <= (float) (thumbPosition + kRowHeight))
        {
            thumbDragging = true;
            thumbGrab = { p.x - (float) (w - 9), p.y - (float) thumbPosition };
            return;
        }
        // A column click selects and reports at once. A grid click only selects; loading waits for
        // a double click.
        selectedRow = hoveredRow;
        actions.sendActionMessage (kSingleListChange);
        return;
    }

    // A click on the empty cells after the last item selects nothing.
    selectedRow = juce::isPositiveAndBelow (hoveredRow, getNumRows()) ? hoveredRow : -1;
}

void cList::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown() || ! e.mouseWasDraggedSinceMouseDown())
        return;

    if (listType == kCategoryList)
    {
        if (thumbDragging)
            setThumbPosition ((int) (e.position.y - thumbGrab.y));
        return;
    }

    // With external drag on, the selected row's path leaves once per press, while the pointer is
    // over a row.
    if (externalDragEnabled && hoveredRow >= 0 && ! fileDragStarted)
        if (auto* row = getRow (selectedRow); row != nullptr && startFileDrag != nullptr)
        {
            fileDragStarted = true;
            startFileDrag (row->path);
        }
}

void cList::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (listType == kItemList && e.mods.isLeftButtonDown())
        actions.sendActionMessage (kMultiListChange);
}

void cList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (listType == kCategoryList)
    {
        // A wheel notch moves the column's thumb by one row height, upward for a positive deltaY.
        setThumbPosition ((int) ((float) thumbPosition - wheel.deltaY * (float) kRowHeight));
        return;
    }
    // A wheel's notch is a column. Linux reports a notch as 50/256, smooth wheels and touch pads
    // report fractions of that: they add up until they make a column.
    constexpr float notch = 50.0f / 256.0f;
    const float delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? wheel.deltaX : wheel.deltaY;
    wheelTravel += delta / notch;
    const int columns = (int) wheelTravel; // toward zero: what is left waits for more movement
    if (columns == 0)
        return;
    // Example: two movements of deltaY 0.1 add 0.51 each. The second makes 1.02, sends one column
    // and keeps 0.02. Negative movement gives negative columns.
    wheelTravel -= (float) columns;
    wheelStep = columns;
    actions.sendActionMessage (kScrollWheel);
}

//==============================================================================
void cList::paint (juce::Graphics& g)
{
    if (listType == kCategoryList)
        paintColumn (g);
    else
        paintGrid (g);
}

void cList::paintColumn (juce::Graphics& g)
{
    const int w = getWidth();
    const int visibleRows = getHeight() / kRowHeight + 1;
    const auto& textFont = font.get (*this);

    for (int i = firstVisibleRow; i < getNumRows() && i < firstVisibleRow + visibleRows; ++i)
    {
        const int y = kRowHeight * (i - firstVisibleRow);
        const auto& name = rows[(size_t) i].name;

        if (i == selectedRow)
        {
            g.setColour (kSelectedFill);
            g.fillRect (0, y, w, kRowHeight);
        }

        const int colon = name.indexOfChar (':');
        if (colon < 0)
        {
            g.setColour (kTextColour);
            g.setFont (textFont);
            g.drawText (name, 5, y, w - 15, kRowHeight, juce::Justification::centredLeft, true);
            continue;
        }

        // "WAVES:folder": the kind as a small badge, the folder beside it.
        const auto prefix = name.substring (0, colon);
        const auto& smallFont = badgeFont.get (*this);
        // The badge is as wide as its text in the small font plus 4 pixels. The folder text starts
        // at x 50 whatever the badge's width.
        const float badgeWidth = (float) smallFont.getStringWidthFloat (prefix) + 4.0f;
        const juce::Rectangle<float> badge (5.0f, (float) y + 4.0f, badgeWidth, 12.0f);
        g.setColour (kBadgeFill);
        g.fillRoundedRectangle (badge, 5.0f);
        g.setColour (kBadgeText);
        g.setFont (smallFont);
        g.drawText (prefix, badge, juce::Justification::centred, false);

        g.setColour (kTextColour);
        g.setFont (textFont);
        g.drawText (name.substring (colon + 1), 50, y, w - 60, kRowHeight, juce::Justification::centredLeft, true);
    }

    const juce::Rectangle<float> thumb ((float) (w - 9), (float) thumbPosition, 9.0f, (float) kRowHeight);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
    g.fillRoundedRectangle (thumb, 2.5f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x33));
    g.drawRoundedRectangle (thumb, 2.5f, 1.0f);
}

void cList::paintGrid (juce::Graphics& g)
{
    const int cellWidth = getWidth() / kGridColumns;
    const int h = getHeight();
    g.setFont (font.get (*this));

    int column = 0, y = 0;
    for (int i = juce::jmax (0, firstVisibleRow); i < getNumRows(); ++i)
    {
        const juce::Rectangle<int> cell (column * cellWidth, y, cellWidth, kRowHeight);
        const bool selected = i == selectedRow;

        if (selected)
        {
            g.setColour (kSelectedFill);
            g.fillRect (cell);
        }
        g.setColour (kTextColour);
        // The selected row is cut at its cell without an ellipsis; the other rows end in one.
        g.drawText (rows[(size_t) i].name, cell.withTrimmedLeft (5), juce::Justification::centredLeft, ! selected);

        // The outline and the drag icon mark the hovered cell only while files can be dragged out.
        // The icon sits 2 pixels inside the cell's top right corner.
        if (externalDragEnabled && i == hoveredRow)
        {
            g.setColour (juce::Colours::white);
            g.drawRect (cell, 1);
            if (dragIcon.isValid())
                g.drawImageAt (dragIcon, cell.getRight() - dragIcon.getWidth() - 2, cell.getY() + 2);
        }

        y += kRowHeight;
        // A column ends when the next row would not fit whole. Example: height 200 gives rows at y
        // 0 .. 180, so 10 per column and at most 40 cells before the loop stops.
        if (y > h - kRowHeight)
        {
            y = 0;
            if (++column >= kGridColumns)
                break;
        }
    }
}
