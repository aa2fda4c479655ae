#pragma once

// An engine without its worker thread (a test runs its passes), at the
// processor's parameter defaults with the changes a test names.

#include "ParameterMapping.h"
#include "SpectrumMatchEngine.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace editortest
{
inline std::unique_ptr<SpectrumMatchEngine>
    makeManualEngine (std::initializer_list<std::pair<int, double>> changes = {})
{
    auto engine = std::make_unique<SpectrumMatchEngine> (SpectrumMatchEngine::WorkerMode::manual);

    for (int i = 0; i < ParameterIndex::count; ++i)
        engine->setNormalisedParameter (i, parameterDefaults[(size_t) i]);

    for (const auto& [index, value] : changes)
        engine->setNormalisedParameter (index, value);

    return engine;
}
} // namespace editortest
