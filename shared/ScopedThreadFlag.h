#pragma once

// A flag raised on the calling thread for as long as the object lives; a
// nested scope puts back the value it found. Each tag type is a flag of its
// own.
template <typename Tag> class ScopedThreadFlag
{
public:
    explicit ScopedThreadFlag (bool raise = true) noexcept
        : previous (raised)
    {
        raised = raise;
    }
    ~ScopedThreadFlag() { raised = previous; }

    static bool isRaised() noexcept { return raised; }

    ScopedThreadFlag (const ScopedThreadFlag&) = delete;
    ScopedThreadFlag& operator= (const ScopedThreadFlag&) = delete;

private:
    bool previous;
    static inline thread_local bool raised = false;
};
