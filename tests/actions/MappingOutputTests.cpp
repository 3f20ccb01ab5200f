// SPDX-License-Identifier: MIT
#include "actions/MappingOutput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lorvo {
namespace {

// Puts a Mac action into a layer mapping, so a table row spells out only the action itself. The
// argument is taken by value and moved on.
LayerMapping mac(MacAction action) { return LayerMapping::action(Action::macAction(std::move(action))); }

// The parse result is dereferenced unchecked during static initialization, so the text has to stay
// a well-formed UUID.
const UUID someLayer = *UUID::parse("6F2A4C1E-3B5D-4E7F-8A9B-0C1D2E3F4A5B");

// Having no mapping, passing through, blocking, sending a key and both layer actions all count as
// key. Of the Mac actions, a file and a link share open, while an app and a Shortcut have a kind
// each.
TEST(MappingOutput, TheKindOfEveryMapping) {
    struct Case {
        const char* what;
        std::optional<LayerMapping> mapping;
        MappingOutput kind;
    };
    const std::vector<Case> cases = {
        {"no mapping", std::nullopt, MappingOutput::key},
        {"pass through", LayerMapping::transparent(), MappingOutput::key},
        {"blocked", LayerMapping::blocked(), MappingOutput::key},
        {"a key", LayerMapping::action(Action::sendKey(KeyBinding{"a", {Modifier::command}})), MappingOutput::key},
        {"toggle a layer", LayerMapping::action(Action::toggleLayer(LayerTarget::layer(someLayer))),
         MappingOutput::key},
        {"one-shot layer", LayerMapping::action(Action::oneShotLayer(LayerTarget::current())), MappingOutput::key},
        {"an app", mac(MacAction::application({std::nullopt, "org.example.Mail", "Mail"})), MappingOutput::application},
        {"a file", mac(MacAction::file({std::nullopt, Bytes{1, 2}, "Report.pdf"})), MappingOutput::open},
        {"a link", mac(MacAction::url("https://example.com")), MappingOutput::open},
        {"a Shortcut", mac(MacAction::shortcut({std::nullopt, "0E5C1F0B-8D3A-4B6E-9C2D-1A2B3C4D5E6F", "Focus"})),
         MappingOutput::shortcut},
    };
    // The label names the failing row, and EXPECT lets the rows after it still run.
    for (const Case& c : cases) EXPECT_EQ(mappingOutput(c.mapping), c.kind) << c.what;
}

TEST(MappingOutput, RawValuesAreExactAndInButtonOrder) {
    struct Case {
        std::string text;
        std::optional<MappingOutput> output;
    };
    // Matching is exact: "app" fails on case, "Apps" on the extra letter and " App" on the leading
    // space. Each gives an empty optional, not a default kind.
    const std::vector<Case> cases = {
        {"Key", MappingOutput::key},
        {"App", MappingOutput::application},
        {"Open", MappingOutput::open},
        {"Shortcut", MappingOutput::shortcut},
        {"app", std::nullopt},
        {"Apps", std::nullopt},
        {"", std::nullopt},
        {" App", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(fromRawValue<MappingOutput>(c.text), c.output) << '"' << c.text << '"';

    // Collects the titles in the order allCases gives them, so moving a kind fails here just as
    // renaming one does.
    std::vector<std::string> titles;
    for (const MappingOutput output : allCases<MappingOutput>()) titles.emplace_back(rawValue(output));
    EXPECT_EQ(titles, (std::vector<std::string>{"Key", "App", "Open", "Shortcut"}));
    // The hash comes from the raw text, so open hashes as the string "Open" does.
    EXPECT_EQ(std::hash<MappingOutput>{}(MappingOutput::open), std::hash<std::string_view>{}("Open"));
}

TEST(MappingOutputPicker, ExactlyTheSelectedButtonIsSelected) {
    for (const MappingOutput selection : allCases<MappingOutput>()) {
        const auto buttons = mappingOutputButtons(selection);
        int selected = 0;
        for (const MappingOutputButton& button : buttons) {
            // A bool adds 0 or 1, so the sum counts the selected buttons. The check for 1 after
            // the loop also catches an empty row of buttons, which the checks in here would pass
            // over.
            selected += button.selected;
            EXPECT_EQ(button.selected, button.output == selection);
            EXPECT_EQ(button.title, rawValue(button.output));
        }
        EXPECT_EQ(selected, 1);
    }
    const auto buttons = mappingOutputButtons(MappingOutput::key);
    EXPECT_EQ(buttons[0].symbol, "keyboard");
    EXPECT_EQ(buttons[1].symbol, "app.dashed");
    EXPECT_EQ(buttons[2].symbol, "folder");
    EXPECT_EQ(buttons[3].symbol, "square.stack.3d.up");
}

TEST(MappingOutputChoice, APickLastsUntilTheMappingChanges) {
    const LayerMapping sendsKey = LayerMapping::action(Action::sendKey(KeyBinding{"a", {}}));
    const LayerMapping opensLink = mac(MacAction::url("https://example.com"));

    MappingOutputChoice choice;
    choice.show(sendsKey);
    EXPECT_EQ(choice.output(), MappingOutput::key);

    // Picking changes only the kind shown; showing the same mapping again keeps the pick.
    choice.pick(MappingOutput::shortcut);
    choice.show(sendsKey);
    EXPECT_EQ(choice.output(), MappingOutput::shortcut);
    // Picking the kind already shown does not toggle it back.
    choice.pick(MappingOutput::shortcut);
    EXPECT_EQ(choice.output(), MappingOutput::shortcut);

    // Any change of the mapping (an edit, an undo) derives the kind again.
    choice.show(opensLink);
    EXPECT_EQ(choice.output(), MappingOutput::open);
    // A pick other than the link's own kind, so that the key expected next can come only from the
    // missing mapping.
    choice.pick(MappingOutput::application);
    choice.show(std::nullopt);
    EXPECT_EQ(choice.output(), MappingOutput::key);
}

} // namespace
} // namespace lorvo
