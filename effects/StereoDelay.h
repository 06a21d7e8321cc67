#pragma once

#include "effects/DDL.h"
#include <juce_core/juce_core.h>
#include <atomic>

// Stereo delay, NORMAL (each channel its own line and feedback) or PING-PONG (the mono sum
// enters the left line, whose output feeds the right line, whose output feeds back into the
// left). Other modes pass the signal through.
//
// Thread hand-over: the message thread never touches the lines. It posts settings with
// pushSettings() and clearing with requestClear(); the audio thread applies both in
// handlePendingRequests() at the start of a block.
class CStereoDelay
{
public:
    enum Mode : int { kNormal = 0, kPingPong = 1 };

    CDDLModule leftLine, rightLine;
    float feedback = 0.5f;     // fraction
    float wet = 0.0f;          // fraction
    float delayMs = 500.0f;
    float leftDelayMs = 500.0f, rightDelayMs = 500.0f; // PING-PONG copies
    float feedbackPercent = 50.0f, wetPercent = 0.0f;
    int mode = kNormal;
    float sampleRate = 44100.0f;

    // Audio side ------------------------------------------------------------------------------
    // Sizes and clears both lines (two seconds each) for a new sample rate.
    void prepare (double newSampleRate);

    // Applies a posted clear and the latest posted settings. Call at the start of every block.
    void handlePendingRequests() noexcept;

    // Takes a new time, feedback and wet level at once (audio thread, e.g. a tempo change).
    void applySettings (float timeMs, float newFeedbackPercent, float newWetPercent) noexcept;

    // Empties both lines: samples, positions and lastDelayed; then re-pushes the settings.
    void clearLines() noexcept;

    // One stereo sample. filter in [-1, 1], feedback in percent (-100..100), wet in percent.
    void process (double& l, double& r, int newMode, float filter, float newFeedbackPercent, float newWetPercent) noexcept;

    // Message side ----------------------------------------------------------------------------
    // Posts the time (ms), feedback (%) and wet level (%) for the next block; any thread.
    void pushSettings (float timeMs, float newFeedbackPercent, float newWetPercent) noexcept;
    // Asks for both lines to be cleared at the next block start; any thread.
    void requestClear() noexcept { clearRequested.store (true, std::memory_order_release); }

private:
    void pushIntoLines() noexcept;

    // The settings the last pushIntoLines() gave the lines, bit for bit.
    struct Pushed
    {
        float delayMs, feedbackPercent, wetPercent;
    };
    Pushed pushed {};
    bool pushedValid = false;

    // Posted settings guarded by a sequence counter: odd while a writer is between its stores,
    // so the audio thread never takes a half-written set. Writers serialise on a spin lock the
    // audio thread never touches.
    std::atomic<unsigned> pendingSequence { 0 };
    unsigned appliedSequence = 0;
    std::atomic<float> pendingTimeMs { 500.0f }, pendingFeedbackPercent { 50.0f }, pendingWetPercent { 0.0f };
    juce::SpinLock writerLock;
    std::atomic<bool> clearRequested { false };
};
