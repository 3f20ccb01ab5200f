// SPDX-License-Identifier: MIT
// Feeds a prepared event sequence to the engine, one event per call, for an
// instruction count of `LayerEngine::handle` under callgrind (one command line):
//
//   valgrind --tool=callgrind
//       --toggle-collect='lorvo::LayerEngine::handle(lorvo::KeyEvent const&, lorvo::LayerEngine::Emit const&)'
//       build/release/bench/lorvo_engine_instruction_count [navigation|realistic]
//
// Only instructions executed inside handle (and what it calls) are counted;
// divide the total by the number of events the program prints. The symbol is
// given whole: a pattern such as 'handle*' also matches the functions handle
// calls (handleTrigger), and callgrind toggles counting off again on entering
// them. "navigation" (the default) is the Caps Lock cycle of the Navigation
// preset repeated 12,500 times; "realistic" is the typing of the six-layer
// profile. At -O2 (the release preset) they take 326 and 456 instructions per
// event.
#include "EngineWorkloads.h"

#include "engine/LayerEngine.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    using namespace lorvo;
    const bool realistic = argc > 1 && std::string_view(argv[1]) == "realistic";
    const std::vector<KeyEvent> events =
        realistic ? workloads::realisticTyping(1'700) : workloads::navigationCycle(12'500);
    LayerEngine engine;
    engine.isCapsLockRemapped = true;
    if (realistic) engine.setApplication(workloads::overriddenApplication);
    engine.load(realistic ? workloads::realisticProfile() : Profile::navigationPreset());
    std::size_t emitted = 0;
    const auto emit = [&emitted](const SyntheticKey&) { ++emitted; };
    std::size_t rewritten = 0;
    for (const KeyEvent& event : events) {
        if (engine.handle(event, emit).kind() == KeyEventDisposition::Case::rewrite) ++rewritten;
    }
    std::printf("events %zu rewritten %zu emitted %zu\n", events.size(), rewritten, emitted);
    return 0;
}
