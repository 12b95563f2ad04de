#pragma once
// What a test of the main window or of a page starts each test function with: a fresh scratch
// folder as the working directory and a scripted prompt, gone again in the reverse order.

#include "ScriptedPrompt.h"
#include "TestMain.h"

namespace tovrel::test {

struct ScratchScene
{
    ScratchDir folder;
    ScriptedPrompt prompt;
};

} // namespace tovrel::test
