#pragma once

// Ids of the processor's juce::MultiTimer. All run on the message thread.
enum ProcessorTimerId
{
    ModListWatch = 0, // taken by HostWatch after start-up, never a timer of its own
    StartUp = 1,
    ActiveSourceWatch = 2, // as ModListWatch
    HostDirtyWatch = 3,
    EditorReload = 4,
    EditorPatternRefresh = 5,
    ClearUndo = 6,
    UndoRedoState = 7,
    ReadyGate = 10,
    HostWatch = 11 // 50 ms, repeating: requests raised on host and audio threads
};
