// Whether an overlay player page may take the sound. Another overlay page
// that is the active client and whose reports still move the state (fresh
// heartbeats) keeps it: this page holds back for as long as that lasts and
// claims only once the active client is empty or has gone quiet, so two
// player pages never play at once nor take the sound from each other in turns.

export interface PlayerActivity {
  /** What of the state the active client's reports change. */
  signature: string;
  /** When this page last saw it change (ms). */
  changedAt: number;
}

/** A player that has not moved the state for this long is taken as gone. */
export const staleAfterMs = 4000;

interface ObservedState {
  activeClientId: string;
  playbackOwner: string;
  isPlaying: boolean;
  currentTime: number;
  visualizerSeq: number;
  playbackSeq: number;
}

function signatureOf(state: ObservedState): string {
  return [state.activeClientId, state.playbackOwner, state.isPlaying, state.currentTime, state.visualizerSeq, state.playbackSeq].join("|");
}

/** Notes one observed state: the activity moves on when anything the reports change has changed. */
export function observeActivity(previous: PlayerActivity | undefined, state: ObservedState, now: number): PlayerActivity {
  const signature = signatureOf(state);
  return previous && previous.signature === signature ? previous : { signature, changedAt: now };
}

/** True while another overlay page holds the sound with fresh reports. */
export function mustHoldBack(state: ObservedState, ownClientId: string, activity: PlayerActivity | undefined, now: number): boolean {
  if (state.playbackOwner !== "overlay") return false;
  if (!state.activeClientId || state.activeClientId === ownClientId) return false;
  return activity !== undefined && now - activity.changedAt < staleAfterMs;
}
