/** One ring's round: from scale 0.8 at full opacity to 1.5 at none, easing out. */
const ROUND_MS = 1500;
/** Each ring starts this much after the one before it. */
const RING_DELAY_MS = 500;

/** CSS's ease-out, cubic-bezier(0, 0, 0.58, 1), at `x` in [0, 1]. */
export function easeOut(x: number): number {
  // x(t) = 1.74 t² − 0.74 t³ rises over [0, 1], so halving finds t.
  let [low, high] = [0, 1];
  for (let i = 0; i < 20; i++) {
    const t = (low + high) / 2;
    if (1.74 * t * t - 0.74 * t * t * t < x) low = t;
    else high = t;
  }
  const t = (low + high) / 2;
  return 3 * t * t - 2 * t * t * t;
}

export interface RingLook {
  scale: number;
  opacity: number;
}

/**
 * How ring `ring` (0 for the first) looks `time` ms after the recording started; none before its
 * first round, where it is drawn as it stands, filling its area.
 */
export function ringAt(time: number, ring: number): RingLook | undefined {
  const local = time - ring * RING_DELAY_MS;
  if (local < 0) return undefined;
  const eased = easeOut((local % ROUND_MS) / ROUND_MS);
  return { scale: 0.8 + 0.7 * eased, opacity: 1 - eased };
}
