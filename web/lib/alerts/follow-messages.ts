// The alert overlays follow the message feed with the cursor rule, without
// a type filter (each overlay filters for itself).
import type { FeedStep } from "../feed/feed-cursor";
import { startFeedPoller, type FeedPoller } from "../feed/feed-poller";
import type { FeedJson } from "./feed-values";

export function followMessages(periodMs: number, onStep: (step: FeedStep<FeedJson>) => void): FeedPoller {
  return startFeedPoller<FeedJson>({ path: "/api/tiktok/messages", listKey: "messages", periodMs, onStep });
}
