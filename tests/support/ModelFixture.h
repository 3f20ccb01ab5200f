// SPDX-License-Identifier: MIT
#pragma once

#include "editing/AppModel.h"
#include "editing/EditingTestSupport.h"
#include "platform/sim/SimFilePanels.h"

#include <vector>

namespace lorvo::testing {

// A model over an in-memory store holding `profiles`, the first selected.
struct ModelFixture {
    explicit ModelFixture(std::vector<Profile> profiles) : controller(libraryOf(std::move(profiles))) {
        controller.trusted = true;
        model.refresh();
    }

    Profile current() { return controller.store.manualProfile(); }
    void selectLayer(std::size_t index) { model.setSelectedLayerID(current().layers.at(index).id); }

    TestController controller;
    SimFilePanels panels;
    TestDesktop desktop;
    AppModel model{controller, desktop.platform(panels)};
};

} // namespace lorvo::testing
