"use client";

// The live status the connector page shows: asked for at once and every 2 s
// while the page is open; the page's own actions set it in between.
import { useEffect, useState, type Dispatch, type SetStateAction } from "react";
import { fetchStatus } from "./connector-actions";
import type { TikTokStatus } from "./connector-state";

const statusPollMs = 2000;

export function useConnectorStatus(): [TikTokStatus | undefined, Dispatch<SetStateAction<TikTokStatus | undefined>>] {
  const [live, setLive] = useState<TikTokStatus | undefined>(undefined);
  useEffect(() => {
    let alive = true;
    const poll = () =>
      void fetchStatus().then(
        (status) => alive && setLive(status),
        () => undefined,
      );
    poll();
    const timer = setInterval(poll, statusPollMs);
    return () => {
      alive = false;
      clearInterval(timer);
    };
  }, []);
  return [live, setLive];
}
