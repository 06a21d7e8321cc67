/*
 * Drives two delay lines per sample and carries settings from other threads to the audio thread.
 * Posted settings travel from pushSettings() through sequence-checked atomics to
 * handlePendingRequests(). From there applySettings() and pushIntoLines() copy them into both
 * lines and recook them. process() also takes feedback and wet values every sample and pushes
 * again only when they differ bit for bit from the last push.
 */
#include "effects/StereoDelay.h"
#include "effects/EffectMath.h"

void CStereoDelay::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;
    for (auto* line : { &leftLine, &rightLine })
    {
        line->sampleRate = sampleRate;
        line->useFilters = true;
    }
    // The settings reach both lines before each line's own prepare() runs.
    pushIntoLines();
    leftLine.prepare();
    rightLine.prepare();
}

void CStereoDelay::pushIntoLines() noexcept
{
    // The exact pushed values are recorded, so process() can skip pushes that change nothing.
    pushed = { delayMs, feedbackPercent, wetPercent };
    pushedValid = true;
    feedback = feedbackPercent / 100.0f;
    wet = wetPercent / 100.0f;
    leftDelayMs = rightDelayMs = delayMs;
    for (auto* line : { &leftLine, &rightLine })
    {
        line->delayMs = delayMs;
        line->feedbackPercent = feedbackPercent;
        line->wetPercent = wetPercent;
        line->useFilters = true;
        line->cookVariables();
    }
}

void CStereoDelay::applySettings (float timeMs, float newFeedbackPercent, float newWetPercent) noexcept
{
    delayMs = timeMs;
    feedbackPercent = newFeedbackPercent;
    wetPercent = newWetPercent;
    pushIntoLines();
}

void CStereoDelay::clearLines() noexcept
{
    leftLine.clear();
    rightLine.clear();
    pushIntoLines();
}

void CStereoDelay::pushSettings (float timeMs, float newFeedbackPercent, float newWetPercent) noexcept
{
    const juce::SpinLock::ScopedLockType lock (writerLock);
    // The spin lock admits one writer at a time, so the counter moves by exactly 2 per completed
    // post and an odd value marks one in progress.
    const unsigned seq = pendingSequence.load (std::memory_order_relaxed);
    pendingSequence.store (seq + 1, std::memory_order_relaxed); // odd: writing
    // The fence orders the odd count before the value stores, so a reader that sees any new value
    // also sees an odd or later count.
    std::atomic_thread_fence (std::memory_order_release);
    pendingTimeMs.store (timeMs, std::memory_order_relaxed);
    pendingFeedbackPercent.store (newFeedbackPercent, std::memory_order_relaxed);
    pendingWetPercent.store (newWetPercent, std::memory_order_relaxed);
    pendingSequence.store (seq + 2, std::memory_order_release); // even: complete
}

void CStereoDelay::handlePendingRequests() noexcept
{
    // A clear is handled before settings; clearLines() re-pushes the current settings, and any
    // newer posted ones then override them.
    if (clearRequested.exchange (false, std::memory_order_acq_rel))
        clearLines();

    const unsigned before = pendingSequence.load (std::memory_order_acquire);
    if (before == appliedSequence || (before & 1u) != 0)
        return; // nothing new, or a writer is mid-way: take it next block

    const float t = pendingTimeMs.load (std::memory_order_relaxed);
    const float fb = pendingFeedbackPercent.load (std::memory_order_relaxed);
    const float w = pendingWetPercent.load (std::memory_order_relaxed);
    // This acquire fence pairs with the writer's release fence, so the counter recheck catches any
    // store that overlapped the three reads.
    std::atomic_thread_fence (std::memory_order_acquire);
    if (pendingSequence.load (std::memory_order_relaxed) != before)
        return; // overwritten while reading

    // Recording the applied sequence means the same post is never applied twice.
    appliedSequence = before;
    applySettings (t, fb, w);
}

void CStereoDelay::process (double& l, double& r, int newMode, float filter, float newFeedbackPercent,
                            float newWetPercent) noexcept
{
    mode = newMode;
    leftLine.setFilter (filter);
    rightLine.setFilter (filter);
    feedbackPercent = newFeedbackPercent;
    wetPercent = newWetPercent;
    // The lines keep what the last push gave them (the read position moves with the write one),
    // so the same settings need no new push.
    if (! pushedValid || ! fxmath::sameBits (Pushed { delayMs, feedbackPercent, wetPercent }, pushed))
        pushIntoLines();

    const double lin = l, rin = r;
    double dL, dR;
    switch (mode)
    {
        case kNormal:
            leftLine.useExternalFeedback = rightLine.useExternalFeedback = false;
            dL = leftLine.process ((float) lin);
            dR = rightLine.process ((float) rin);
            break;
        case kPingPong:
            leftLine.useExternalFeedback = rightLine.useExternalFeedback = true;
            leftLine.externalFeedback = rightLine.externalFeedback = 0.0f;
            // In PING-PONG, the left line takes both inputs plus the right line's lastDelayed
            // scaled by feedback, and the right line takes only the left line's new output scaled
            // by feedback.
            dL = leftLine.process ((float) (feedback * rightLine.lastDelayed + lin + rin));
            dR = rightLine.process ((float) (feedback * dL));
            break;
        default:
            dL = lin;
            dR = rin;
            break;
    }

    // wet 0.3 gives 0.7 of the input plus 0.3 of the delayed signal; in other modes dL equals lin,
    // so the output is the input.
    l = lin * (1.0 - wet) + dL * wet;
    r = rin * (1.0 - wet) + dR * wet;
}
