#pragma once
// The steps that must never be cut in half by a suspend or a shutdown: a
// batch's commit (the archives synced, the originals removed) and the unpack
// of a restored archive. Each is held from its start to its end; the system
// waits for a held step (a delay lock), and once a suspend or shutdown is
// announced no new step may start. The helper's guard is the login manager's
// (SleepInhibitor); without one every step may start.

namespace brellow {

class StepGuard {
public:
    virtual ~StepGuard() = default;
    // From any thread: false when a suspend or shutdown is announced (nothing
    // is held then); else the step is held until endStep().
    virtual bool beginStep() = 0;
    virtual void endStep() = 0;
    // Whether a suspend or shutdown is announced now.
    virtual bool stepsRefused() const = 0;
};

// Every step may start; nothing is held.
class FreeSteps : public StepGuard {
public:
    bool beginStep() override { return true; }
    void endStep() override {}
    bool stepsRefused() const override { return false; }
    static FreeSteps& instance()
    {
        static FreeSteps free;
        return free;
    }
};

// One step, held for the scope's life when it may start.
class HeldStep {
public:
    explicit HeldStep(StepGuard& guard) : mGuard(guard), mHeld(guard.beginStep()) {}
    HeldStep(const HeldStep&) = delete;
    HeldStep& operator=(const HeldStep&) = delete;
    ~HeldStep()
    {
        if (mHeld)
            mGuard.endStep();
    }
    explicit operator bool() const { return mHeld; }

private:
    StepGuard& mGuard;
    bool mHeld;
};

} // namespace brellow
