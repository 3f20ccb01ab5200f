// Feeds the Navigation cycle to the engine, one event per call, for an
// instruction count of `LayerEngine::handle` under callgrind:
//
//   valgrind --tool=callgrind --toggle-collect='lorvo::LayerEngine::handle*'
//       build/release/bench/lorvo_engine_instruction_count
//
// Only instructions executed inside handle (and what it calls) are counted;
// divide the total by the number of events the program prints.
#include "EngineWorkloads.h"

#include "engine/LayerEngine.h"

#include <cstdio>

int main() {
    using namespace lorvo;
    const std::vector<KeyEvent> events = workloads::navigationCycle(12'500);
    LayerEngine engine;
    engine.isCapsLockRemapped = true;
    engine.load(Profile::navigationPreset());
    std::size_t emitted = 0;
    const auto emit = [&emitted](const SyntheticKey&) { ++emitted; };
    std::size_t rewritten = 0;
    for (const KeyEvent& event : events) {
        if (engine.handle(event, emit).kind() == KeyEventDisposition::Case::rewrite) ++rewritten;
    }
    std::printf("events %zu rewritten %zu emitted %zu\n", events.size(), rewritten, emitted);
    return 0;
}
