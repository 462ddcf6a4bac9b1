// How long the YouTube pages wait before they ask for the queue again.
export interface QueuePollInputs {
  hidden: boolean;
  failed: boolean;
  /** The last answer had a current track or a waiting one. */
  busy: boolean;
}

export function nextQueuePollDelay({ hidden, failed, busy }: QueuePollInputs): number {
  if (hidden) return 10_000;
  if (failed) return 3000;
  return busy ? 1200 : 3000;
}
