"""What the ending tunes should sound like, and the tones found in recorded
samples: shared by the sound server tests and bench/sound_bench.py."""

RATE = 48000
TICK = 2048 / 1193180

# The requests of each tune, in ticks, as the player hands them over: a
# sixteenth is a 64-tick tone and a 9-tick silence, a quarter 262 and 37, a
# half 525 and 75.
TUNE_TICKS = {
    "victory": [64, 9] * 49,
    "death": [262, 37] * 3 + [525, 75],
}


def tune_seconds(tune):
    return sum(TUNE_TICKS[tune]) * TICK


def spans_of(samples, gap=8):
    """[first, end) of every run of sound, runs under `gap` zeros apart joined."""
    spans = []
    zeros = gap
    for i, s in enumerate(samples):
        if s == 0.0:
            zeros += 1
            continue
        if zeros >= gap:
            spans.append([i, i + 1])
        else:
            spans[-1][1] = i + 1
        zeros = 0
    return spans


def ideal_boundaries(tune):
    """Every start and end of a tone, in samples from the first onset, on
    the ideal timeline: each reckoned from the start of the tune and rounded
    once."""
    bounds = []
    ticks = 0
    for i, length in enumerate(TUNE_TICKS[tune]):
        if i % 2 == 0:
            bounds.append(int(ticks * 2048 * RATE / 1193180 + 0.5))
        ticks += length
        if i % 2 == 0:
            bounds.append(int(ticks * 2048 * RATE / 1193180 + 0.5))
    return bounds


def tone_lengths(tune):
    ideal = ideal_boundaries(tune)
    return [ideal[2 * k + 1] - ideal[2 * k] for k in range(len(ideal) // 2)]


def timeline_figures(samples, tune):
    """Tones recorded, tones cut, and the worst distance in samples of any
    tone's start or end from the ideal timeline (None without every tone)."""
    spans = spans_of(samples)
    expected = len(TUNE_TICKS[tune]) // 2
    ideal = ideal_boundaries(tune)
    tone = tone_lengths(tune)
    if len(spans) != expected:
        cut = max(0, len(spans) - expected) or sum(1 for s in spans if all(abs((s[1] - s[0]) - t) > 2 for t in tone))
        return len(spans), cut, None, []
    cut = sum(1 for s, t in zip(spans, tone) if abs((s[1] - s[0]) - t) > 2)
    # A band-limited square starts on a zero: its first sound is a sample on.
    origin = spans[0][0] - 1
    measured = []
    for s in spans:
        measured += [s[0] - 1 - origin, s[1] - origin]
    off = [(k, m - i) for k, (m, i) in enumerate(zip(measured, ideal)) if abs(m - i) > 1]
    return len(spans), cut, max(abs(m - i) for m, i in zip(measured, ideal)), off[:3]
