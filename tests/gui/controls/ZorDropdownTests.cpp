/*
 * Tests ZorDropdown through its public calls: the ids that addItemList, addSubList and
 * addSeparator hand out, selection by code and by a finished menu, the PopupMenu that createMenu
 * builds, pictures cut from an image sheet, and painting. Menus are checked by flattening one
 * level of them with entriesOf. Change broadcasts arrive through the message loop, so a test runs
 * the loop before it counts them. Each test builds its own dropdown, so no state passes between
 * tests.
 */
#include "gui/controls/ZorDropdown.h"
#include "tests/gui/controls/ControlTestSupport.h"

using namespace quenrith::test;

namespace
{
// The start of the modulation destination list: a plain first item and sub-lists with id bases.
void fillDestinations (ZorDropdown& d)
{
    // "---" gets id 1, the MOD ENVS sub-items ids 10 to 12 and the FILTER sub-items ids 140 to
    // 142, as the sub-menu checks below read them back.
    d.addItemList ({ "---" }, 1);
    d.addSubList ("MOD ENVS", { "MOD ENV AMOUNT", "MOD ENV ATTACK", "MOD ENV DECAY" }, 10);
    d.addSubList ("FILTER", { "FILTER CUTOFF", "FILTER RES", "FILTER DRIVE" }, 140);
}

// One PopupMenu item reduced to what the tests check. subMenu points into the menu it was read
// from, so callers keep that menu in a local for as long as the entries are used.
struct MenuEntry
{
    juce::String text;
    int id;
    bool ticked;
    const juce::PopupMenu* subMenu;
    bool custom;
};

// Walks only the top level of the menu and skips separators, so an index into the result counts
// only items and sub-list headers.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (! item.isSeparator)
            entries.push_back ({ item.text, item.itemID, item.isTicked, item.subMenu.get(), item.customComponent != nullptr });
    }
    return entries;
}
} // namespace

TEST (ZorDropdown, IdsOfItemsSubListsAndSeparators)
{
    ZorDropdown d;
    d.addSeparator();
    d.addItemList ({ "Load", "Save" }, 2);
    d.addSeparator();
    d.addSubList ("PATTERN", { "PTN - UP", "PTN - DOWN" }, 20);
    d.addSeparator();

    const auto& items = d.getItems();
    // Separators count as items here, unlike in entriesOf, so this gives six entries: three
    // separators, Load, Save and the sub-list.
    ASSERT_EQ (items.size(), 6u);
    EXPECT_TRUE (items[0].isSeparator);
    EXPECT_EQ (items[0].id, 1); // a separator on an empty list
    EXPECT_EQ (items[1].id, 2);
    EXPECT_EQ (items[2].id, 3);
    EXPECT_EQ (items[3].id, 4); // previous id + 1
    EXPECT_TRUE (items[4].isSubList);
    EXPECT_EQ (items[5].id, 21); // after a sub-list: its own id + 1
}

TEST (ZorDropdown, SelectingInsideASubListShowsTheSubItemAndTicksItAndItsSubMenu)
{
    ZorDropdown d;
    fillDestinations (d);

    d.setSelectedItemIndex (140 + 1 - 1, false); // id 141, "FILTER RES"

    EXPECT_EQ (d.getSelectedId(), 141);
    EXPECT_EQ (d.getSelectedText(), "FILTER RES");
    // Id 141 lies in FILTER's block (140 to 142), so the selection counts as inside a sub-list and
    // getSelectedSubItems returns all three of its items.
    EXPECT_TRUE (d.isSelectedSubList());
    EXPECT_EQ (d.getSelectedSubItems().size(), 3);

    const auto menu = d.createMenu();
    const auto top = entriesOf (menu);
    ASSERT_EQ (top.size(), 3u);
    EXPECT_FALSE (top[0].ticked);
    EXPECT_FALSE (top[1].ticked); // MOD ENVS holds nothing selected
    EXPECT_TRUE (top[2].ticked);  // FILTER holds it
    // This must be an assert because the next line dereferences the sub-menu.
    ASSERT_NE (top[2].subMenu, nullptr);

    const auto sub = entriesOf (*top[2].subMenu);
    ASSERT_EQ (sub.size(), 3u);
    EXPECT_EQ (sub[0].id, 140);
    EXPECT_EQ (sub[1].id, 141);
    EXPECT_EQ (sub[2].id, 142);
    EXPECT_FALSE (sub[0].ticked);
    EXPECT_TRUE (sub[1].ticked);
    EXPECT_FALSE (sub[2].ticked);

    // A plain item ticks alone.
    d.setSelectedItemIndex (0, false);
    const auto plainMenu = d.createMenu();
    const auto plain = entriesOf (plainMenu);
    EXPECT_TRUE (plain[0].ticked);
    EXPECT_FALSE (plain[2].ticked);
    EXPECT_FALSE (d.isSelectedSubList());
}

TEST (ZorDropdown, SelectionByCodeBroadcastsOnlyWhenAskedAndOnlyWhenSomethingMatches)
{
    ZorDropdown d;
    fillDestinations (d);
    ChangeCounter listener;
    d.addChangeListener (&listener);

    d.setSelectedItemIndex (10, true); // id 11
    // The broadcast is asynchronous; without this loop run the count would still be 0.
    runMessageLoop (20);
    EXPECT_EQ (listener.count, 1);
    EXPECT_EQ (d.getSelectedText(), "MOD ENV ATTACK");

    d.setSelectedItemIndex (0, false);
    d.setSelectedItemIndex (49, true); // id 50: nothing has it
    d.setSelectedItemIndex (1, true);  // id 2: the sub-list id 10 does not reach down to it
    runMessageLoop (20);
    EXPECT_EQ (listener.count, 1);
    // Neither call found a match, so the selection from the silent call (index 0, id 1) stays and
    // the count stays at 1.
    EXPECT_EQ (d.getSelectedId(), 1);

    d.clearSelection();
    EXPECT_EQ (d.getSelectedId(), 0);
    // With nothing selected the index is -1, which matches the id-minus-one rule with id 0.
    EXPECT_EQ (d.getSelectedItemIndex(), -1);
    EXPECT_TRUE (d.getSelectedText().isEmpty());
    d.removeChangeListener (&listener);
}

TEST (ZorDropdown, AClosedMenuAlwaysBroadcastsAndSelectsWhatWasChosen)
{
    ZorDropdown d;
    d.addItemList ({ "SINE", "TRI", "SAW", "SQUARE" }, 1);
    d.setSelectedItemIndex (1, false);

    struct Listener : juce::ChangeListener
    {
        ZorDropdown& d;
        juce::StringArray seen;
        explicit Listener (ZorDropdown& dd) : d (dd) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            seen.add (d.getSelectedText() + "/" + juce::String (d.getLastMenuResult()));
        }
    } listener (d);
    d.addChangeListener (&listener);
    // Before any menu has finished, the last result reads -1.
    EXPECT_EQ (d.getLastMenuResult(), -1);

    d.menuFinished (0); // dismissed
    // The loop runs between the two calls so that each callback reads its own state;
    // ChangeBroadcaster merges messages that are still pending, so without it the listener would
    // see only "SQUARE/4".
    runMessageLoop (20);
    d.menuFinished (4);
    runMessageLoop (20);

    EXPECT_EQ (listener.seen, juce::StringArray ({ "TRI/0", "SQUARE/4" }));
    EXPECT_EQ (d.getSelectedId(), 4);
    d.removeChangeListener (&listener);
}

TEST (ZorDropdown, APictureSheetShowsPlainItemsAsPictures)
{
    // Five 102 x 25 pictures, picture n filled with a grey of level 40 n.
    juce::Image sheet (juce::Image::ARGB, 102, 125, true);
    {
        juce::Graphics g (sheet);
        for (int n = 0; n < 5; ++n)
        {
            g.setColour (juce::Colour::greyLevel ((float) (40 * n) / 255.0f));
            g.fillRect (0, 25 * n, 102, 25);
        }
    }

    ZorDropdown d;
    d.addItemList ({ "SINE", "TRI", "SAW", "SQUARE", "CUSTOM" }, 1);
    d.addSubList ("MORE", { "A" }, 10);
    d.setImage (sheet);

    const auto menu = d.createMenu();
    const auto entries = entriesOf (menu);
    ASSERT_EQ (entries.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (entries[(size_t) i].custom) << i;
    EXPECT_FALSE (entries[5].custom); // sub-lists stay text

    // The third item's picture is the sheet's third cell, veiled in white when highlighted.
    juce::PopupMenu::MenuItemIterator it (menu);
    // The iterator starts before the first item, so three calls to next land on the third item,
    // SAW, at index 2.
    for (int i = 0; i < 3; ++i)
        it.next();
    auto* picture = dynamic_cast<DropDownImage*> (it.getItem().customComponent.get());
    ASSERT_NE (picture, nullptr);
    int w = 0, h = 0;
    picture->getIdealSize (w, h);
    EXPECT_EQ (w, 102);
    EXPECT_EQ (h, 25);
    picture->setSize (w, h);
    // The third cell covers sheet rows 50 to 74, filled with grey level 80, so sheet row 60 has
    // the same colour as picture row 12.
    EXPECT_EQ (paintToImage (*picture).getPixelAt (50, 12), sheet.getPixelAt (50, 60));

    picture->setHighlighted (true);
    EXPECT_GT (paintToImage (*picture).getPixelAt (50, 12).getBrightness(), sheet.getPixelAt (50, 60).getBrightness());
}

TEST (ZorDropdown, PaintsTheSelectionAndDarkensWhenAParentIsDisabled)
{
    juce::Component parent;
    parent.setBounds (0, 0, 100, 20);
    ZorDropdown d;
    d.setBounds (0, 0, 100, 20);
    parent.addAndMakeVisible (d);

    EXPECT_TRUE (isBlank (paintToImage (d))); // nothing selected, nothing drawn

    d.addItemList ({ "LINEAR", "TIGHT", "HYPER" }, 1);
    d.setSelectedItemIndex (2, false);
    EXPECT_FALSE (isBlank (paintToImage (d)));
    // A pixel in the corner stays transparent while the dropdown and its parent are enabled.
    EXPECT_EQ (paintToImage (d).getPixelAt (1, 1).getAlpha(), 0);

    parent.setEnabled (false);
    // Only the parent was disabled, and that alone makes the corner pixel half opaque.
    EXPECT_EQ (paintToImage (d).getPixelAt (1, 1).getAlpha(), 0x7F);
}

TEST (ZorDropdown, AnEmptyListGivesAnEmptyMenu)
{
    ZorDropdown d;
    EXPECT_EQ (d.createMenu().getNumItems(), 0);
    // Dismissing an empty menu leaves the id at 0.
    d.menuFinished (0);
    EXPECT_EQ (d.getSelectedId(), 0);
}

TEST (ZorDropdown, ASelectionTooWideToCentreBesideTheArrowKeepsClearOfIt)
{
    ZorDropdown d;
    d.setBounds (0, 0, 50, 12); // the unison mode box
    juce::Image arrow (juce::Image::ARGB, 11, 8, true);
    arrow.clear (arrow.getBounds(), juce::Colours::red);
    d.setArrowImage (arrow);
    d.addItemList ({ "LINEAR", "7" }, 1);
    // The test expects the arrow's left edge at 37: the box's 50 pixels, minus the arrow's 11,
    // minus a 2-pixel margin.
    const int arrowLeft = 50 - 11 - 2;

    // Columns holding text pixels (anything drawn that is not the red arrow).
    auto textColumns = [&d] {
        const auto image = paintToImage (d);
        juce::Range<int> columns;
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 0x40 && c.getBlue() > c.getRed())
                    columns = columns.isEmpty() ? juce::Range<int> (x, x + 1) : columns.getUnionWith ({ x, x + 1 });
        return columns;
    };

    d.setSelectedItemIndex (0, false);
    const auto wide = textColumns();
    ASSERT_FALSE (wide.isEmpty());
    EXPECT_LT (wide.getEnd(), arrowLeft) << "LINEAR runs into the arrow";

    d.setSelectedItemIndex (1, false); // room enough: centred on the whole box
    const auto narrow = textColumns();
    ASSERT_FALSE (narrow.isEmpty());
    // The midpoint of the span must lie within 1.5 pixels of 25, the centre of the 50-pixel box.
    EXPECT_NEAR ((narrow.getStart() + narrow.getEnd()) / 2.0, 25.0, 1.5);
}
