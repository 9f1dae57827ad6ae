// Reading pop-up menus in tests: their entries as a tree and as one line of text.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace nqtest
{
    // One entry of a walked menu: its text, id, tick and, for a submenu,
    // its entries.
    struct MenuEntry
    {
        juce::String text;
        int id = 0;
        bool ticked = false;
        std::vector<MenuEntry> children;
        bool isSubMenu = false;
        bool isSeparator = false;
    };

    inline std::vector<MenuEntry> walk (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            MenuEntry entry{ item.text, item.itemID, item.isTicked, {}, item.subMenu != nullptr, item.isSeparator };

            if (item.subMenu != nullptr)
                entry.children = walk (*item.subMenu);

            entries.push_back (entry);
        }

        return entries;
    }

    inline juce::String describe (const std::vector<MenuEntry>& entries)
    {
        juce::StringArray parts;

        for (const auto& e : entries)
        {
            if (e.isSeparator)
                parts.add ("-");
            else if (e.isSubMenu)
                parts.add (e.text + "[" + describe (e.children) + "]");
            else
                parts.add (e.text + ":" + juce::String (e.id) + (e.ticked ? "*" : ""));
        }

        return parts.joinIntoString (" ");
    }
} // namespace nqtest
