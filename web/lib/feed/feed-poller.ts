// Polls one feed route with the cursor rule: once at once, then on every
// tick; answers that arrive after `stop` are dropped and failed polls are
// ignored (the next tick asks again with the same cursor).
import { applyFeedAnswer, initialFeedCursor, readFeedAnswer, type FeedCursor, type FeedStep } from "./feed-cursor";

export interface FeedPollerOptions<T> {
  /** The route and its own filters; `since` is added by the poller. */
  path: string;
  query?: Record<string, string | undefined>;
  listKey: "messages" | "joins";
  periodMs: number;
  onStep: (step: FeedStep<T>) => void;
  fetchJson?: (url: string) => Promise<unknown>;
  /** A cursor kept from an earlier poller of the same renderer. */
  cursor?: FeedCursor;
}

export interface FeedPoller {
  stop(): void;
  cursor(): FeedCursor;
}

async function defaultFetchJson(url: string): Promise<unknown> {
  const response = await fetch(url, { cache: "no-store" });
  return response.json();
}

export function feedUrl(path: string, since: number, query: Record<string, string | undefined> = {}): string {
  const params = new URLSearchParams({ since: String(since) });
  for (const [key, value] of Object.entries(query)) if (value !== undefined) params.set(key, value);
  return `${path}?${params.toString()}`;
}

export function startFeedPoller<T>(options: FeedPollerOptions<T>): FeedPoller {
  let state = options.cursor ?? initialFeedCursor;
  let stopped = false;
  const fetchJson = options.fetchJson ?? defaultFetchJson;

  const poll = () => {
    const url = feedUrl(options.path, state.cursor, options.query);
    fetchJson(url).then(
      (body) => {
        if (stopped) return;
        const answer = readFeedAnswer<T>(body, options.listKey);
        if (!answer) return;
        const step = applyFeedAnswer(state, answer);
        state = step.next;
        options.onStep(step);
      },
      () => undefined,
    );
  };

  poll();
  const timer = setInterval(poll, options.periodMs);
  return {
    stop() {
      stopped = true;
      clearInterval(timer);
    },
    cursor: () => state,
  };
}
