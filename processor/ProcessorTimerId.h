#pragma once

// Ids of the processor's juce::MultiTimer. All run on the message thread.
enum ProcessorTimerId
{
    ModListWatch = 0,
    StartUp = 1,
    ActiveSourceWatch = 2,
    HostDirtyWatch = 3,
    EditorReload = 4,
    EditorPatternRefresh = 5,
    ClearUndo = 6,
    UndoRedoState = 7,
    ReadyGate = 10,
    HostWatch = 11 // 50 ms, repeating: requests raised on host threads
};
