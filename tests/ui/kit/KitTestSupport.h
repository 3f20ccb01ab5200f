// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"
#include "model/LayerMapping.h"
#include "model/LayerTrigger.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimKeyboardLayouts.h"
#include "ui/kit/KeyboardPresentation.h"

#include <memory>
#include <string_view>

namespace lorvo::test {

// A presentation over the simulated layouts (the US layout at first) and in-memory defaults.
struct PresentationFixture {
    // A test can fill these before `make()`, and can go on changing the layouts afterwards through
    // the same object that the presentation was given.
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<SimKeyboardLayouts> layouts = std::make_shared<SimKeyboardLayouts>();
    ManualScheduler scheduler;
    // Declared last and so destroyed first, while the scheduler it was built with still exists.
    std::unique_ptr<KeyboardPresentation> presentation;

    // Calling this again destroys the earlier presentation, so references from earlier calls
    // dangle.
    KeyboardPresentation& make() {
        presentation = std::make_unique<KeyboardPresentation>(defaults, layouts, scheduler);
        return *presentation;
    }
    // Makes `layout` current and refreshes.
    KeyboardPresentation& with(std::shared_ptr<SimKeyboardLayout> layout) {
        layouts->setLayout(std::move(layout));
        // The layout is already current here, so a first presentation is built on it and needs no
        // refresh. Later calls keep the same object, and references to it stay valid.
        if (!presentation) return make();
        presentation->refresh();
        return *presentation;
    }
};

inline LayerMapping mapping(std::string_view json) { return LayerMapping::fromJson(JsonReader(JsonText::parse(json))); }
inline LayerTrigger trigger(std::string_view json) { return LayerTrigger::fromJson(JsonReader(JsonText::parse(json))); }

} // namespace lorvo::test
